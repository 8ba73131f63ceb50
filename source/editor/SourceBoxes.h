#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ScreenControl.h"

#include <functional>
#include <memory>

class KickMatchJob;
class SoundLayers;

// What plays as the kick (the synth or a loaded sample) and as the top layer, each in a box
// with its solo switch. A click on a switch toggles it; one on a box opens its source menu,
// which can ask for a sample file, to play or, for the kick, to match with the synth.
class SourceBoxes : public ScreenControl
{
public:
    SourceBoxes (juce::AudioProcessorValueTreeState& parameters, SoundLayers& layers, KickMatchJob& match);

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

    // The top layer's box, in this part's coordinates.
    juce::Rectangle<int> getTopBox() const noexcept;

private:
    void openKickMenu();
    void openTopMenu();
    void chooseFile (const juce::String& title, std::function<void (const juce::File&)> onChosen);
    void toggleSwitch (const char* paramId);

    juce::AudioProcessorValueTreeState& parameters;
    SoundLayers& layers;
    KickMatchJob& match;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceBoxes)
};
