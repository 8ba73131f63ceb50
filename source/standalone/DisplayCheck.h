#pragma once

#include <juce_core/juce_core.h>

// Why the program could not show a window here, or an empty string when it can. Ask before
// making any window: JUCE makes windows without a display and crashes on using them.
juce::String findWhyNoDisplay();
