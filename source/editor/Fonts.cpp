#include "Fonts.h"

namespace
{
// JUCE draws no glyphs at all for a family that is not installed, so a missing Windows
// typeface is replaced by an installed one of the same kind.
juce::String installedOr (const char* wanted, const juce::String& fallback)
{
    return juce::Font::findAllTypefaceNames().contains (wanted, true) ? juce::String (wanted) : fallback;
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

juce::Font makeFont (const juce::String& typeface, float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typeface, height, styleFlags));
#else
    return juce::Font (typeface, height, styleFlags);
#endif
}
} // namespace

juce::Font uiFont (float height, int styleFlags)
{
    return makeFont (uiTypefaceName(), height, styleFlags);
}

juce::Font monoFont (float height, int styleFlags)
{
    return makeFont (monoTypefaceName(), height, styleFlags);
}
