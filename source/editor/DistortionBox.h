#pragma once

#include "ScreenControl.h"

class KickProcessor;

// The distortion mode; a click opens the popup of the modes.
class DistortionBox : public ScreenControl
{
public:
    explicit DistortionBox (KickProcessor& processor);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

private:
    KickProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DistortionBox)
};
