/*
 * Static accessors, used by tests, that hand out references to a KickEngine's private members: its
 * parameters, voices, sample rate, active and pending envelopes, output chain state, lock and
 * output peak. A test can inspect what a render or a trigger left behind, or change state
 * directly.
 */
#pragma once

#include "engine/KickEngine.h"

// The engine's private state, for tests that check what a render or a trigger left behind.
struct KickEngineTestAccess
{
    // The non-const overload returns the engine's live parameters, so writing through it changes
    // the engine without a call to setParams.
    static KickParams& params (KickEngine& engine) noexcept { return engine.params; }
    static const KickParams& params (const KickEngine& engine) noexcept { return engine.params; }
    static std::array<KickEngine::Voice, KickEngine::numVoices>& voices (KickEngine& engine) noexcept
    {
        return engine.voices;
    }
    static const std::array<KickEngine::Voice, KickEngine::numVoices>& voices (const KickEngine& engine) noexcept
    {
        return engine.voices;
    }
    // The level meter's source, set directly to show a level.
    static std::atomic<float>& outputPeak (KickEngine& engine) noexcept { return engine.outputPeak; }
    static double sampleRate (const KickEngine& engine) noexcept { return engine.sampleRate; }
    static const EnvelopeArray& activeAmp (const KickEngine& engine) noexcept { return engine.activeAmp; }
    static const EnvelopeArray& activePitch (const KickEngine& engine) noexcept { return engine.activePitch; }
    static const EnvelopeArray& pendingPitch (const KickEngine& engine) noexcept { return engine.pendingPitch; }
    static const EnvelopeArray& pendingAmp (const KickEngine& engine) noexcept { return engine.pendingAmp; }
    static const OutputChainState& chain (const KickEngine& engine) noexcept { return engine.chain; }
    // A const reference still lets a test enter the lock, because juce::CriticalSection's enter
    // and exit are const.
    static const juce::CriticalSection& lock (const KickEngine& engine) noexcept { return engine.lock; }
};
