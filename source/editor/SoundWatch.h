#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "WaveformPreview.h"

class SoundLayers;

// What a display polled by a timer last drew from: the sound parameters and, for a
// display of the whole sound, the layers' count of the other changes to the sound
// (envelopes and samples).
class SoundWatch
{
public:
    // Watches the sound parameters alone.
    explicit SoundWatch (const juce::AudioProcessorValueTreeState& tree) noexcept : parameters (tree) {}
    // Watches the whole sound.
    SoundWatch (const juce::AudioProcessorValueTreeState& tree, const SoundLayers& soundLayers) noexcept
        : parameters (tree),
          layers (&soundLayers)
    {
    }

    // True on the first call and whenever what is watched differs from what the last call
    // that returned true saw; the new state is then remembered.
    bool changed();

private:
    const juce::AudioProcessorValueTreeState& parameters;
    const SoundLayers* layers = nullptr;
    SoundValues lastParams {};
    juce::uint32 lastRevision = 0;
    bool valid = false;
};
