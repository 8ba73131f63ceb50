#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/ParameterTable.h"

#include <array>

class PresetSession;
class SoundLayers;

// What the screen shows besides the sound, as its last tick saw it: every parameter's
// value (the solo switches and the top choice among them), the current preset's place, the
// size of the list, the name shown for the preset and whether the top layer is a file of
// the user's. With the sound's own watch, a tick that finds neither changed has nothing to
// repaint. Changes the screen's own parts make (its popups, the category filter) repaint
// where they are made.
class ScreenStateWatch
{
public:
    ScreenStateWatch (const juce::AudioProcessorValueTreeState& parameters, const PresetSession& presets,
                      const SoundLayers& layers) noexcept;

    // True on the first call and whenever what is watched differs from what the last call
    // that returned true saw; the new state is then remembered.
    bool changed();

private:
    struct Shown
    {
        std::array<float, numParameters> values {};
        int presetIndex = 0;
        int presetCount = 0;
        juce::String presetName;
        bool customTop = false;

        bool operator== (const Shown& other) const noexcept;
    };

    const juce::AudioProcessorValueTreeState& parameters;
    const PresetSession& presets;
    const SoundLayers& layers;
    Shown last;
    bool valid = false;
};
