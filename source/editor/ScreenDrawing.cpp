/*
 * Draws the pieces that the screen's parts share: text clipped into a rectangle, and titled boxes
 * whose inner area is checkered and outlined in ink. paintInfoBox builds on paintBoxFrame and
 * writes a larger bold value into the same inner area.
 */
#include "ScreenDrawing.h"

#include "Fonts.h"
#include "Palette.h"

#include <algorithm>

namespace screendrawing
{
using Rect = juce::Rectangle<int>;

void text (juce::Graphics& g, const juce::String& s, Rect area, juce::Justification justification)
{
    g.drawText (s, area.toFloat(), justification, true);
}

void paintBoxFrame (juce::Graphics& g, const char* title, Rect box, const juce::Font& titleFont, int innerOffset)
{
    g.setColour (palette::ink);
    g.setFont (titleFont);
    text (g, title, box.withHeight (innerOffset - 1), juce::Justification::topLeft);

    // The inner height is clamped at zero, so a box shorter than its offset gets an empty inner
    // area. For example, a 44-pixel box with offset 14 gets a 30-pixel inner area.
    const Rect inner (box.getX(), box.getY() + innerOffset, box.getWidth(),
                      std::max (box.getHeight() - innerOffset, 0));
    g.fillCheckerBoard (inner.toFloat(), 2.0f, 2.0f, palette::accentDim.withAlpha (static_cast<juce::uint8> (140)),
                        juce::Colours::transparentBlack);
    g.setColour (palette::ink);
    g.drawRect (inner, 1);
}

void paintInfoBox (juce::Graphics& g, const char* title, const juce::String& value, Rect box)
{
    paintBoxFrame (g, title, box, monoFont (10.0f, juce::Font::plain), 14);
    g.setFont (monoFont (18.0f, juce::Font::bold));
    // This rectangle is the inner area that paintBoxFrame drew with offset 14. The leading space
    // keeps the value off its left edge.
    text (g, " " + value, Rect (box.getX(), box.getY() + 14, box.getWidth(), std::max (box.getHeight() - 14, 0)),
          juce::Justification::centredLeft);
}
} // namespace screendrawing
