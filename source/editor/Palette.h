#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours: near-black plates, dark-grey outlines and one cyan-green accent
// that marks everything that carries signal.
namespace palette
{
inline const juce::Colour accent { 0xff00ffd0 };    // lit segments, glows, highlights, drum
inline const juce::Colour accentDim { 0xff00b393 }; // the accent on the lit screen
inline const juce::Colour textLight { 0xffe8e8e4 }; // light text on dark ground
inline const juce::Colour white { 0xffffffff };     // highlights, with reduced alpha
inline const juce::Colour ink { 0xff0d0d0d };       // darkest colour; text on accent fills
inline const juce::Colour well { 0xff0e0e0d };      // screen well, outlines over light parts
inline const juce::Colour dimGrey { 0xff454542 };   // unlit segments, inactive marks

// The lit ground of the screen and the envelope pane, and text on ink fills there.
inline const juce::Colour screenLight { 0xff00f5c8 };

// Shared by the panel, menus and editors.
inline const juce::Colour plate { 0xff1d1d1b };
inline const juce::Colour outline { 0xff3a3a38 };
inline const juce::Colour caption { 0xffb4b4b0 };
inline const juce::Colour menuGround { 0xff161614 };
} // namespace palette
