#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing rules that the parts of the screen share: text in a rectangle and the titled,
// checkered boxes.
namespace screendrawing
{
// Text placed in a rectangle, with an ellipsis where it does not fit.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> area, juce::Justification justification);

// A titled box: the title above an inner area, `innerOffset` pixels down, that is checkered
// and outlined.
void paintBoxFrame (juce::Graphics& g, const char* title, juce::Rectangle<int> box, const juce::Font& titleFont,
                    int innerOffset);

// The category and distortion boxes: a box frame with a larger title and value.
void paintInfoBox (juce::Graphics& g, const char* title, const juce::String& value, juce::Rectangle<int> box);
} // namespace screendrawing
