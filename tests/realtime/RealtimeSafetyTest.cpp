#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "KickEngineTestAccess.h"
#include "ProcessorAccess.h"
#include "plugin/KickProcessor.h"

#include <atomic>
#include <thread>

namespace
{
std::shared_ptr<KickEngine::SampleData> makeSample (int frames, float hz, float subHz)
{
    auto sample = std::make_shared<KickEngine::SampleData>();
    sample->buffer.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        sample->buffer.setSample (0, i,
                                  0.9f * std::sin (hz * static_cast<float> (i) / 44100.0f * 6.2831853f) *
                                      std::exp (-static_cast<float> (i) / 8000.0f));
    sample->subHz = subHz;
    return sample;
}

void setParameter (KickProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace

// processBlock, as a host calls it, through note-ons, fades, sample swaps, envelope
// changes, topidx automation and bypass: no allocation or free, and no lock but the
// engine's and the keyboard state's (the editor's hit button queues its notes there).
TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksAnythingElse)
{
    KickProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "poly", 1.0f);
    setParameter (processor, "subosc", 0.6f);
    setParameter (processor, "drive", 0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    auto& engine = engineOf (processor);
    const void* engineLock = &KickEngineTestAccess::lock (engine);
    const void* keyboardLock = &processor.getKeyboardState(); // its lock is its first member

    juce::Array<EnvelopePoint> amp;
    amp.add ({ 0.0f, 1.0f });
    amp.add ({ 0.5f, 0.5f });
    amp.add ({ 1.0f, 0.8f });

    int allocations = 0, frees = 0;
    bool foreignLock = false;
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        if (block % 5 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 7, 1.0f), block % 512);
        if (block % 9 == 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + block % 7), 300);
        if (block % 37 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 20);
        if (block % 11 == 0)
            processor.getLiveKick().hit();
        if (block % 13 == 0)
        {
            engine.setKickSample (block % 26 == 0 ? nullptr : makeSample (4000 + block, 60.0f, 60.0f));
            engine.setTopSample (makeSample (800, 2000.0f, 0.0f));
        }
        if (block % 17 == 0)
        {
            amp.getReference (1).y = static_cast<float> (block % 10) / 10.0f;
            processor.getLayers().setAmpEnvelope (amp);
            processor.getLayers().setPitchEnvelope (block % 34 == 0 ? juce::Array<EnvelopePoint>() : amp);
        }
        if (block % 19 == 0)
            setParameter (processor, "topidx", static_cast<float> (block % 70));
        setParameter (processor, "bypass", (block / 50) % 4 == 3 ? 1.0f : 0.0f);
        setParameter (processor, "midistop", (block / 30) % 2 == 0 ? 1.0f : 0.0f);

        probe::arm();
        processor.processBlock (buffer, midi);
        const auto counts = probe::disarm();

        allocations += counts.allocations;
        frees += counts.frees;
        foreignLock = foreignLock || ! counts.onlyLocked ({ engineLock, keyboardLock });
        EXPECT_GE (counts.lockCount, 1) << block; // the probe sees the engine's lock
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_FALSE (foreignLock);
    EXPECT_GT (processor.getLiveKick().getTriggerCount(), 50);
}

// The editor or the host replaces both samples over and over while the audio thread renders
// kicks that play them. A render that still holds a replaced sample must not be the one to
// free it; the processor's timer frees it on the message thread.
TEST (RealtimeSafety, SamplesReplacedDuringARenderAreNeverFreedOnTheAudioThread)
{
    KickProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    setParameter (processor, "poly", 1.0f);
    auto& engine = engineOf (processor);

    std::atomic<bool> stop { false };
    std::atomic<int> swaps { 0 };
    std::thread swapper (
        [&]
        {
            while (! stop)
            {
                engine.setKickSample (makeSample (256, 60.0f, 60.0f));
                engine.setTopSample (makeSample (256, 2000.0f, 0.0f));
                ++swaps;
            }
        });

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // Enough blocks during which swaps happened that, freed there, some would have been.
    constexpr int wantedOverlaps = 300;
    int allocations = 0, frees = 0, overlaps = 0;
    for (int block = 0; block < 200000 && overlaps < wantedOverlaps; ++block)
    {
        midi.clear();
        if (block % 4 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block % 8, 1.0f), block % 512);

        const int swapsBefore = swaps.load();
        probe::arm();
        processor.processBlock (buffer, midi);
        const auto counts = probe::disarm();

        overlaps += swaps.load() != swapsBefore ? 1 : 0;
        allocations += counts.allocations;
        frees += counts.frees;
    }
    stop = true;
    swapper.join();

    EXPECT_EQ (overlaps, wantedOverlaps);
    EXPECT_EQ (frees, 0);
    EXPECT_EQ (allocations, 0);

    processor.timerCallback();
    EXPECT_EQ (engine.countRetiredSamples(), 0);
}

// The probe itself must see what it is meant to catch.
TEST (RealtimeSafety, ProbeCountsAllocationsAndLocks)
{
    juce::CriticalSection section;
    probe::arm();
    {
        const juce::ScopedLock lock (section);
        auto* leak = new std::vector<int> (100);
        delete leak;
    }
    const auto counts = probe::disarm();
    EXPECT_GE (counts.allocations, 2);
    EXPECT_GE (counts.frees, 2);
    EXPECT_EQ (counts.lockCount, 1);
    EXPECT_TRUE (counts.onlyLocked ({ &section }));
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
