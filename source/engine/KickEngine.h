#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Envelope.h"
#include "KickParams.h"
#include "OutputChain.h"
#include "PlayedNote.h"

// The sound engine: eight voices, the two sample layers, the envelopes and the output
// chain, in fixed storage, so rendering never allocates. The thread that renders sets the
// parameters; samples and envelopes may be set from any thread and cross over under a short
// lock at the start of each render.
class KickEngine
{
public:
    // A decoded mono sample. Complete before it reaches the engine, never changed after.
    struct SampleData
    {
        juce::AudioBuffer<float> buffer;
        double sampleRate = 44100.0;
        float pitchHz = 0.0f;
        float subHz = 0.0f;
        juce::String name;
    };

    struct Voice
    {
        bool bodyActive = false;
        double time = 0.0;
        double phase = 0.0;
        double kickPos = 0.0;
        double subPhase = 0.0;
        double subTime = 0.0;
        double topPos = -1.0;
        bool subActive = false;
        bool fading = false;
        int32_t note = -1;
        float samplePeak = 0.0f;
        float gain = 1.0f;       // the note's velocity
        float pitchRatio = 1.0f; // the note's key, when pitches follow it
        float fadeGain = 1.0f;
        float lastNoise = 0.0f;
        uint32_t noiseSeed = 625341585u;

        bool isBusy() const noexcept { return bodyActive || subActive || topPos >= 0.0; }
        void reset() noexcept { *this = Voice {}; }
    };

    static constexpr int numVoices = 8;
    static constexpr int hitNote = keyTrackRootNote;

    KickEngine();

    // The parameters the next render plays with. Only the thread that renders sets them.
    void setParams (const KickParams& newParams) noexcept { params = newParams; }
    const KickParams& getParams() const noexcept { return params; }

    // Published by render for the level meter and the drum flash; any thread may read them.
    float getOutputPeak() const noexcept { return outputPeak.load(); }
    int getTriggerCount() const noexcept { return triggerCount.load(); }

    void prepare (double newSampleRate);
    // Starts a kick for `note` at `velocity` (0 to 1); the sound's velocity and key tracking
    // decide what they change.
    void trigger (int note, float velocity = 1.0f);

    // Renders `count` frames into channels 0 and 1 of `buffer`, starting at `start`; into
    // channel 0 alone when it has only one.
    void render (juce::AudioBuffer<float>& buffer, int start, int count);

    // Fades every busy voice, or only those started by `note` when it is not negative.
    void fadeVoices (int note = -1) noexcept;
    int countBusyVoices() const noexcept;

    void setKickSample (std::shared_ptr<const SampleData> sample);
    void setTopSample (std::shared_ptr<const SampleData> sample);
    std::shared_ptr<const SampleData> getKickSample() const;
    std::shared_ptr<const SampleData> getTopSample() const;

    // Frees the replaced samples that nothing else holds any more. Any thread but the audio
    // thread; the setters call it too, so retired samples never pile up.
    void releaseRetiredSamples();
    int countRetiredSamples() const;

    // Copy at most the first 32 points; they take effect at the next render call.
    void setAmpEnvelope (const EnvelopePoint* points, int count);
    void setPitchEnvelope (const EnvelopePoint* points, int count);

private:
    // Tests look inside; nothing else may.
    friend struct KickEngineTestAccess;

    void retire (std::shared_ptr<const SampleData> sample);

    KickParams params;
    double sampleRate = 44100.0;
    std::array<Voice, numVoices> voices {};
    float releaseCoef = 0.0f;
    std::atomic<float> outputPeak { 0.0f };
    OutputChainState chain;
    juce::CriticalSection lock;
    std::shared_ptr<const SampleData> kickSample;
    std::shared_ptr<const SampleData> topSample;
    EnvelopeArray pendingAmp, activeAmp, pendingPitch, activePitch;
    std::atomic<int32_t> triggerCount { 0 };

    // Replaced samples wait here until no render holds them, so that the audio thread never
    // drops the last reference and frees a sample. Never touched by the audio thread.
    juce::CriticalSection retiredLock;
    std::vector<std::shared_ptr<const SampleData>> retiredSamples;
};
