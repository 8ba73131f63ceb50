#pragma once

#include "KickMeasures.h"
#include "ProcessorAccess.h"
#include "plugin/KickProcessor.h"

#include <atomic>

// Driving a whole processor, as a host does.
namespace kicktest
{
// The processor's clock in tests: real time plus the waits that tests skipped instead of
// sleeping through them. It only moves forward, so any processor may switch to it.
inline std::atomic<juce::uint32>& skippedMilliseconds()
{
    static std::atomic<juce::uint32> skipped { 0 };
    return skipped;
}

inline juce::uint32 testClock()
{
    return juce::Time::getMillisecondCounter() + skippedMilliseconds().load();
}

inline void useTestClock (KickProcessor& processor)
{
    processor.setMillisecondClock (&testClock);
}

inline void skipMilliseconds (int ms)
{
    skippedMilliseconds() += static_cast<juce::uint32> (ms);
}

// Lets a pending top reload settle and run, as the processor's timer does once topidx has
// been still for long enough.
inline void settleTopReload (KickProcessor& processor)
{
    useTestClock (processor);
    skipMilliseconds (130);
    processor.timerCallback();
}

inline float valueOf (KickProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

inline void setValue (KickProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Drives a processor block by block, as a host does.
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 44100.0, int block = 512) : sampleRate (rate), blockSize (block)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue) { setValue (processor, id, plainValue); }

    // Processes one block with the given MIDI and returns channel 0.
    Signal process (juce::MidiBuffer midi = {}, int frames = -1, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, frames < 0 ? blockSize : frames);
        processor.processBlock (buffer, midi);
        lastRight.assign (buffer.getReadPointer (channels - 1),
                          buffer.getReadPointer (channels - 1) + buffer.getNumSamples());
        return Signal (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    }

    // Processes `frames` frames in blocks, with a note-on at `notePosition` (or none).
    Signal run (int frames, int notePosition = -1, int note = KickEngine::hitNote)
    {
        Signal out;
        for (int start = 0; start < frames; start += blockSize)
        {
            const int count = std::min (blockSize, frames - start);
            juce::MidiBuffer midi;
            if (notePosition >= start && notePosition < start + count)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), notePosition - start);
            const auto block = process (midi, count);
            out.insert (out.end(), block.begin(), block.end());
        }
        return out;
    }

    KickProcessor processor;
    double sampleRate;
    int blockSize;
    Signal lastRight;
};
} // namespace kicktest
