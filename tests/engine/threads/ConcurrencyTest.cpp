#include <gtest/gtest.h>

#include "engine/KickEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
std::shared_ptr<KickEngine::SampleData> makeTone (int frames, float level)
{
    auto sample = std::make_shared<KickEngine::SampleData>();
    sample->buffer.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        sample->buffer.setSample (0, i, level * std::sin (0.05f * static_cast<float> (i)));
    sample->subHz = 50.0f;
    return sample;
}
} // namespace

// One thread renders as the audio thread does while another swaps samples and envelopes
// the way the editor and a state restore do. Each round of swaps waits for a block to be
// rendered after it, so every swap meets a render in flight; an audio thread that stalls
// (on a lock the swaps hold, say) fails the test instead of hanging it. Run under
// ThreadSanitizer too.
TEST (Concurrency, SwappingSamplesAndEnvelopesWhileRendering)
{
    KickEngine engine;
    KickParams params;
    params.setOn (ParamIndex::poly, true);
    params[ParamIndex::subosc] = 0.5f;
    engine.setParams (params);
    engine.prepare (48000.0);

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    bool allFinite = true;

    std::thread audio (
        [&]
        {
            const juce::ScopedNoDenormals noDenormals;
            juce::AudioBuffer<float> buffer (2, 256);
            for (int block = 0; ! done.load(); ++block)
            {
                if (block % 7 == 0)
                    engine.trigger (36 + block % 12);
                engine.render (buffer, 0, 256);
                for (int i = 0; i < 256; ++i)
                    allFinite = allFinite && std::isfinite (buffer.getSample (0, i)) &&
                                std::abs (buffer.getSample (0, i)) <= 1.0f;
                blocks.fetch_add (1);
            }
        });

    std::vector<EnvelopePoint> points { { 0.0f, 1.0f }, { 0.5f, 0.4f }, { 1.0f, 0.8f } };
    constexpr int rounds = 300;
    int roundsFollowedByABlock = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const int blocksBefore = blocks.load();
        engine.setKickSample (round % 3 == 0 ? nullptr : makeTone (2000 + round, 0.8f));
        engine.setTopSample (round % 4 == 0 ? nullptr : makeTone (500 + round, 0.5f));
        points[1].y = static_cast<float> (round % 10) / 10.0f;
        engine.setAmpEnvelope (points.data(), static_cast<int> (points.size()));
        engine.setPitchEnvelope (points.data(), round % 3);
        const auto held = engine.getKickSample(); // as the editor reads it for its preview
        if (held != nullptr)
        {
            EXPECT_GT (held->buffer.getNumSamples(), 0);
        }

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (blocks.load() == blocksBefore && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        roundsFollowedByABlock += blocks.load() != blocksBefore ? 1 : 0;
    }
    done = true;
    audio.join();

    EXPECT_TRUE (allFinite);
    EXPECT_EQ (roundsFollowedByABlock, rounds);
}
