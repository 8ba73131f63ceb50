#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

#include "engine/KickEngine.h"

// The kick as it plays: a kick played from the editor (a key, the drum) and what the audio
// thread publishes of every kick it plays, for the level meter and the drum's flash. It is
// a part of its own so that those controls see only this, not the whole processor.
class LiveKick
{
public:
    // keyboard: the processor's keyboard state, which the next block reads. clock:
    // milliseconds, for the hit's rate limit.
    LiveKick (juce::MidiKeyboardState& keyboard, const KickEngine& engine, std::function<juce::uint32()> clock);

    // Plays a kick as note 36 would, at most once per 30 ms, so that key repeat never floods.
    void hit();

    // Published by the audio thread; any thread may read them.
    float getOutputPeak() const noexcept { return engine.getOutputPeak(); }
    int getTriggerCount() const noexcept { return engine.getTriggerCount(); }

private:
    juce::MidiKeyboardState& keyboard;
    const KickEngine& engine;
    const std::function<juce::uint32()> clock;
    juce::uint32 lastHitMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveKick)
};
