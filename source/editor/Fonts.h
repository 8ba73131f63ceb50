#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's two typefaces. Style flags are juce::Font's: 0 plain, 1 bold, 2 italic,
// 3 bold italic.

// Captions and labels ("Segoe UI", or the system's sans-serif where it is missing).
juce::Font uiFont (float height, int styleFlags);

// Numbers, button captions, menus and value entry ("Consolas", or the system's monospaced
// face where it is missing, so the screen keeps its fixed-pitch look).
juce::Font monoFont (float height, int styleFlags);

// A font of the named family, the way the framework wants fonts made: JUCE 8 describes them
// with juce::FontOptions and deprecates the constructor that is all JUCE 7 has.
inline juce::Font makeFont (const juce::String& typefaceName, float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typefaceName, height, styleFlags));
#else
    return juce::Font (typefaceName, height, styleFlags);
#endif
}
