#pragma once

#include <juce_core/juce_core.h>

#include "WaveformPreview.h"

class KickProcessor;

// What a display polled by a timer last drew from: the sound parameters and, for a
// display of the whole sound, the processor's count of the other changes to the sound
// (envelopes and samples).
class SoundWatch
{
public:
    enum class Scope
    {
        parameters,
        wholeSound
    };

    explicit SoundWatch (Scope watched) noexcept : scope (watched) {}

    // True on the first call and whenever what is watched differs from what the last call
    // that returned true saw; the new state is then remembered.
    bool changed (KickProcessor& processor);

private:
    Scope scope;
    SoundValues lastParams {};
    juce::uint32 lastRevision = 0;
    bool valid = false;
};
