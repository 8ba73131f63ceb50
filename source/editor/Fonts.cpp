#include "Fonts.h"

namespace
{
// JUCE draws no glyphs at all for a family that is not installed, so a missing Windows
// typeface is replaced by the installed family that JUCE picks for the same kind of text.
juce::String installedOr (const char* wanted, const juce::String& placeholder)
{
    if (juce::Font::findAllTypefaceNames().contains (wanted, true))
        return wanted;
    const auto typeface = makeFont (placeholder, 12.0f, juce::Font::plain).getTypefacePtr();
    return typeface != nullptr ? typeface->getName() : placeholder;
}

const juce::String& uiTypefaceName()
{
    static const juce::String name = installedOr ("Segoe UI", juce::Font::getDefaultSansSerifFontName());
    return name;
}

const juce::String& monoTypefaceName()
{
    static const juce::String name = installedOr ("Consolas", juce::Font::getDefaultMonospacedFontName());
    return name;
}

juce::Font editorFont (const juce::String& typeface, float height, int styleFlags)
{
    auto font = makeFont (typeface, height, styleFlags);
    // Stand-in families such as DejaVu name their slanted faces "Oblique", not "Italic".
    if ((styleFlags & juce::Font::italic) != 0)
    {
        const auto styles = juce::Font::findAllTypefaceStyles (typeface);
        const auto oblique = font.getTypefaceStyle().replace ("Italic", "Oblique");
        if (! styles.contains (font.getTypefaceStyle()) && styles.contains (oblique))
            font.setTypefaceStyle (oblique);
    }
    return font;
}
} // namespace

juce::Font uiFont (float height, int styleFlags)
{
    return editorFont (uiTypefaceName(), height, styleFlags);
}

juce::Font monoFont (float height, int styleFlags)
{
    return editorFont (monoTypefaceName(), height, styleFlags);
}
