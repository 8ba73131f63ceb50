#pragma once

#include <juce_graphics/juce_graphics.h>

// The output level meter of the main panel: eleven segments from -42 dBFS to +6 dBFS,
// about 4.4 dB each, drawn in panel coordinates.

inline const juce::Rectangle<int> levelMeterArea { 580, 116, 48, 78 }; // the meter with its glow

int levelMeterLitSegments (float peak) noexcept;
// Draws the meter with `litSegments` segments lit from the bottom.
void paintLevelMeter (juce::Graphics& g, int litSegments);
