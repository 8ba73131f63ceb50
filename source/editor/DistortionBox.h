#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ScreenControl.h"

// The distortion mode; a click opens the popup of the modes.
class DistortionBox : public ScreenControl
{
public:
    explicit DistortionBox (juce::AudioProcessorValueTreeState& parameters);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

private:
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionBox)
};
