// Writes the logo as the square PNG icons of a desktop icon theme, one per size:
//
//   ostrada_make_icons <logo.png> <folder> <icon name> <size>...
//
// makes <folder>/<size>x<size>/apps/<icon name>.png for each size. The logo is wider than
// tall, so it is centred with transparent space above and below. Every target pixel is the
// average of the logo pixels under it, weighted by how much of each it covers: the thin wave
// line then stays a line at 16 pixels, where sampling single pixels would break it up.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
// Premultiplied channels as floats, row-major, four per pixel.
struct Pixels
{
    int width = 0, height = 0;
    std::vector<float> values;

    float* at (int x, int y)
    {
        return values.data() + (static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)) * 4;
    }
};

Pixels readPixels (const juce::Image& image)
{
    Pixels pixels { image.getWidth(), image.getHeight(), {} };
    pixels.values.resize (static_cast<size_t> (pixels.width * pixels.height) * 4);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            auto* out = pixels.at (x, y);
            out[0] = pixel->getAlpha();
            out[1] = pixel->getRed();
            out[2] = pixel->getGreen();
            out[3] = pixel->getBlue();
        }
    return pixels;
}

// One axis: `size` target cells over `count` source cells, the source scaled by `scale` and
// shifted by `offset` target cells. Reads source cell i at in(i), writes cell t at out(t).
template <typename In, typename Out>
void averageAxis (int count, int size, double scale, double offset, In in, Out out)
{
    for (int t = 0; t < size; ++t)
    {
        const double from = (t - offset) / scale, to = (t + 1 - offset) / scale;
        float sum[4] {};
        for (int i = juce::jmax (0, static_cast<int> (std::floor (from)));
             i < juce::jmin (count, static_cast<int> (std::ceil (to))); ++i)
        {
            const auto cover =
                static_cast<float> (juce::jmin (to, i + 1.0) - juce::jmax (from, static_cast<double> (i)));
            const float* value = in (i);
            for (int c = 0; c < 4; ++c)
                sum[c] += cover * value[c];
        }
        float* target = out (t);
        for (int c = 0; c < 4; ++c)
            target[c] = sum[c] * static_cast<float> (scale);
    }
}

juce::Image squareIcon (Pixels& logo, int size)
{
    const double scale = static_cast<double> (size) / juce::jmax (logo.width, logo.height);
    const double left = (size - logo.width * scale) / 2, top = (size - logo.height * scale) / 2;

    Pixels rows { size, logo.height, std::vector<float> (static_cast<size_t> (size * logo.height) * 4) };
    for (int y = 0; y < logo.height; ++y)
        averageAxis (
            logo.width, size, scale, left, [&] (int i) { return logo.at (i, y); },
            [&] (int t) { return rows.at (t, y); });

    Pixels square { size, size, std::vector<float> (static_cast<size_t> (size * size) * 4) };
    for (int x = 0; x < size; ++x)
        averageAxis (
            logo.height, size, scale, top, [&] (int i) { return rows.at (x, i); },
            [&] (int t) { return square.at (x, t); });

    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Image::BitmapData data (icon, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const auto* v = square.at (x, y);
            const auto byte = [] (float value)
            { return static_cast<juce::uint8> (juce::jlimit (0, 255, juce::roundToInt (value))); };
            reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y))
                ->setARGB (byte (v[0]), byte (v[1]), byte (v[2]), byte (v[3]));
        }
    return icon;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    juce::FileOutputStream stream (file);
    return stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk() &&
           juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 5)
    {
        std::cerr << "usage: ostrada_make_icons <logo.png> <folder> <icon name> <size>..." << std::endl;
        return 2;
    }
    const auto source = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const juce::String name (argv[3]);

    const auto image = juce::ImageFileFormat::loadFrom (source);
    if (! image.isValid())
    {
        std::cerr << "ostrada_make_icons: cannot read " << source.getFullPathName() << std::endl;
        return 1;
    }
    auto logo = readPixels (image.convertedToFormat (juce::Image::ARGB));

    for (int i = 4; i < argc; ++i)
    {
        const int size = juce::String (argv[i]).getIntValue();
        const auto file = folder.getChildFile (juce::String (size) + "x" + juce::String (size))
                              .getChildFile ("apps")
                              .getChildFile (name + ".png");
        if (size < 1 || size > 4096 || ! writePng (squareIcon (logo, size), file))
        {
            std::cerr << "ostrada_make_icons: cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }
    }
    return 0;
}
