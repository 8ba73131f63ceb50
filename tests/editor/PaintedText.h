#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>
#include <vector>

// The text a component paints, read back from the glyphs it draws: a software renderer that
// also notes every glyph, its font and its place.
namespace paintedtext
{
struct Glyph
{
    int number;
    juce::Font font;
    float x, y;
};

// JUCE 8 draws runs of glyphs through drawGlyphs and finds a character's glyph on its own;
// JUCE 7 draws one glyph at a time through drawGlyph and lays out a string to find it.
#if JUCE_MAJOR_VERSION >= 8
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyphs (juce::Span<const uint16_t> numbers, juce::Span<const juce::Point<float>> positions,
                     const juce::AffineTransform& t) override
    {
        for (size_t i = 0; i < numbers.size(); ++i)
        {
            const auto at = positions[i].transformedBy (t);
            glyphs.push_back ({ numbers[i], getFont(), at.x, at.y });
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyphs (numbers, positions, t);
    }

    std::vector<Glyph> glyphs;
};

inline std::optional<int> glyphOf (juce::Typeface& typeface, juce::juce_wchar c)
{
    if (const auto glyph = typeface.getNominalGlyphForCodepoint (c))
        return static_cast<int> (*glyph);
    return {};
}
#else
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({ glyphNumber, getFont(), t.getTranslationX(), t.getTranslationY() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    std::vector<Glyph> glyphs;
};

inline std::optional<int> glyphOf (juce::Typeface& typeface, juce::juce_wchar c)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
    if (numbers.size() == 1)
        return numbers[0];
    return {};
}
#endif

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
        for (juce::juce_wchar c = 32; c < 127; ++c)
            characters.push_back (c);
        for (const auto c : characters)
            if (const auto number = glyphOf (*typeface, c))
                table.emplace (*number, c);
    }
    const auto found = table.find (glyph);
    return found != table.end() ? found->second : '?';
}

// Runs of glyphs on one baseline, left to right, as text without the blanks (JUCE 7 draws
// no glyph for a blank, JUCE 8 an empty one). Texts drawn side by side on one line come out
// joined.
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
        const auto character = characterOf (glyph.font, glyph.number);
        if (character == ' ')
            continue;
        if (std::abs (glyph.y - lastY) > 0.5f || glyph.x < lastX)
        {
            if (run.isNotEmpty())
                runs.add (run);
            run.clear();
        }
        run << juce::String::charToString (character);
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
