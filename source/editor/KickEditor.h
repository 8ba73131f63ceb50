#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "KickPanel.h"
#include "OSTLookAndFeel.h"

class KickProcessor;

// The plug-in window: the panel at its design size, magnified as a whole to one of four
// sizes that the user picks from the size control. Hosts cannot drag its size.
class KickEditor : public juce::AudioProcessorEditor
{
public:
    explicit KickEditor (KickProcessor& processor);
    ~KickEditor() override;

    // 0.7, 1.0, 1.5 or 2.0; every new editor starts at 1.0.
    void setScale (float newScale);
    float getScale() const noexcept { return scale; }
    void showScaleMenu();

    void resized() override;

private:
    KickProcessor& kickProcessor;
    OSTLookAndFeel look;
    KickPanel panel;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickEditor)
};
