#pragma once

#include <juce_graphics/juce_graphics.h>

class KickProcessor;

// The kick as the editor's screen shows it: the waveforms and the pitch curve (or a kick
// sample's root) on the screen's axes, drawn by the screen's own graph at twice its size.
juce::Image drawKickPlot (KickProcessor& processor);

// The picture as the bytes of a PNG file.
juce::MemoryBlock encodePng (const juce::Image& picture);
