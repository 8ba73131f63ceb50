#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

// The text a component paints, read back from the glyphs it draws: a software renderer that
// also notes every glyph, its font and its place. JUCE 7 draws text one glyph at a time
// through drawGlyph; JUCE 8 passes runs of glyphs to drawGlyphs instead, which a port of
// this recorder would override.
namespace paintedtext
{
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ glyphNumber, getFont(), t.getTranslationX(), t.getTranslationY() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    struct Glyph
    {
        int number;
        juce::Font font;
        float x, y;
    };

    std::vector<Glyph> glyphs;
};

// The character behind a glyph number of a font, found by laying out every printable one.
inline juce::juce_wchar characterOf (const juce::Font& font, int glyph)
{
    static std::map<juce::String, std::map<int, juce::juce_wchar>> tables;
    const auto key = font.getTypefaceName() + "/" + font.getTypefaceStyle();
    auto& table = tables[key];
    if (table.empty())
    {
        const auto typeface = font.getTypefacePtr();
        std::vector<juce::juce_wchar> characters { 0x2022 }; // the bullet
        for (juce::juce_wchar c = 33; c < 127; ++c)
            characters.push_back (c);
        for (const auto c : characters)
        {
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            typeface->getGlyphPositions (juce::String::charToString (c), numbers, offsets);
            if (numbers.size() == 1)
                table.emplace (numbers[0], c);
        }
    }
    const auto found = table.find (glyph);
    return found != table.end() ? found->second : '?';
}

// Runs of glyphs on one baseline, left to right, as text without the blanks (blanks draw
// no glyph). Texts drawn side by side on one line come out joined.
inline juce::StringArray paintedRuns (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        c.paintEntireComponent (g, false);
    }

    juce::StringArray runs;
    juce::String run;
    float lastX = 0.0f, lastY = -1.0e9f;
    for (const auto& glyph : recorder.glyphs)
    {
        if (std::abs (glyph.y - lastY) > 0.5f || glyph.x < lastX)
        {
            if (run.isNotEmpty())
                runs.add (run);
            run.clear();
        }
        run << juce::String::charToString (characterOf (glyph.font, glyph.number));
        lastX = glyph.x;
        lastY = glyph.y;
    }
    if (run.isNotEmpty())
        runs.add (run);
    return runs;
}

inline juce::String withoutBlanks (const juce::String& s)
{
    return s.removeCharacters (" ");
}

// True when some run holds the text (compared without blanks).
inline bool paints (const juce::StringArray& runs, const juce::String& text)
{
    for (const auto& run : runs)
        if (run.contains (withoutBlanks (text)))
            return true;
    return false;
}
} // namespace paintedtext
