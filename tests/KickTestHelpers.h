/*
 * Renders one kick through KickEngine or through a whole KickProcessor, then measures channel 0 of
 * the result so that tests can check peaks, means, levels in dB and pitch. render drives a fresh
 * engine block by block. It splits the block that holds the note so that the trigger lands on that
 * exact frame. ProcessorHarness does the same through the processor, with a MIDI note-on at that
 * offset. The measuring helpers work on half-open spans [from, to) of the returned Signal. The
 * harness also keeps the last channel of each processed block in lastRight.
 */
#pragma once

#include "engine/KickEngine.h"
#include "engine/KickProcessor.h"

#include <cmath>
#include <vector>

// Rendering and measuring kicks, so that each test reads as the behaviour it checks.
namespace kicktest
{
using Signal = std::vector<float>;

// Rounds to the nearest frame, so 0.01 s at 44100 Hz gives 441 frames.
inline int framesFor (double seconds, double sampleRate) { return static_cast<int> (std::lround (seconds * sampleRate)); }

// Renders `frames` frames of one kick triggered at `notePosition`, in blocks of `blockSize`.
inline Signal render (const KickParams& params, double sampleRate, int notePosition, int frames, int blockSize = 512)
{
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    engine.params = params;
    engine.prepare (sampleRate);

    // The buffer is cleared so that every frame starts from silence before the engine renders into
    // it at absolute offsets; only channel 0 is returned.
    juce::AudioBuffer<float> buffer (2, frames);
    buffer.clear();
    for (int start = 0; start < frames; start += blockSize)
    {
        const int count = std::min (blockSize, frames - start);
        // In the block that holds the note, the engine renders up to the note frame, is triggered,
        // then renders the rest, so the onset sits at notePosition whatever the block size.
        // Example: blockSize 512 and notePosition 700 render 512 to 699, trigger, then render 700
        // to 1023.
        if (notePosition >= start && notePosition < start + count)
        {
            engine.render (buffer, start, notePosition - start);
            engine.trigger (KickEngine::hitNote);
            engine.render (buffer, notePosition, start + count - notePosition);
        }
        else
        {
            engine.render (buffer, start, count);
        }
    }
    const float* data = buffer.getReadPointer (0);
    return Signal (data, data + frames);
}

inline float peak (const Signal& s, int from = 0, int to = -1)
{
    // A negative `to` means the end of the signal and a larger one is clamped to it; `from` is
    // clamped to 0, so an empty span gives 0.
    to = to < 0 ? static_cast<int> (s.size()) : std::min (to, static_cast<int> (s.size()));
    float p = 0.0f;
    for (int i = std::max (from, 0); i < to; ++i)
        p = std::max (p, std::abs (s[static_cast<size_t> (i)]));
    return p;
}

inline double mean (const Signal& s, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += s[static_cast<size_t> (i)];
    // The divisor is at least 1, so an empty span returns 0; from and to must lie inside the
    // signal.
    return sum / std::max (1, to - from);
}

// Gains at or below 1e-12 are floored to it, so silence reads as -240 dB instead of negative
// infinity.
inline float toDb (float gain) { return 20.0f * std::log10 (std::max (gain, 1.0e-12f)); }

// Average frequency over a span from its upward zero crossings.
inline double zeroCrossingPitch (const Signal& s, double sampleRate, int from, int to)
{
    int first = -1, last = -1, crossings = 0;
    // Starts at 1 at least, so that s[i - 1] exists.
    for (int i = std::max (from, 1); i < to; ++i)
    {
        if (s[static_cast<size_t> (i - 1)] < 0.0f && s[static_cast<size_t> (i)] >= 0.0f)
        {
            // The first upward crossing only anchors the span, and each later one counts one full
            // period.
            if (first < 0)
                first = i;
            else
                ++crossings;
            last = i;
        }
    }
    // Example: crossings at 100, 200 and 300 at 44100 Hz give 2 * 44100 / 200 = 441 Hz; fewer than
    // two crossings give 0.
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

inline float valueOf (KickProcessor& processor, const char* id)
{
    // Reads the parameter's current plain value from the tree's atomic; the id must exist.
    return processor.getParameterTree().getRawParameterValue (id)->load();
}

inline void setValue (KickProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    // Converts the plain value to the 0 to 1 range that the parameter interface takes, and
    // notifies listeners as a host edit would.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Drives a processor block by block, as a host does.
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 44100.0, int block = 512) : sampleRate (rate), blockSize (block)
    {
        // Rate and block size are set before prepareToPlay, in the same order a host uses.
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void set (const char* id, float plainValue) { setValue (processor, id, plainValue); }

    // Processes one block with the given MIDI and returns channel 0.
    Signal process (juce::MidiBuffer midi = {}, int frames = -1, int channels = 2)
    {
        // A negative frame count means one full block of blockSize frames.
        juce::AudioBuffer<float> buffer (channels, frames < 0 ? blockSize : frames);
        processor.processBlock (buffer, midi);
        // With a single channel, lastRight holds the same samples as the returned channel 0.
        lastRight.assign (buffer.getReadPointer (channels - 1), buffer.getReadPointer (channels - 1) + buffer.getNumSamples());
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
            // Only the block that holds notePosition gets the note-on, at velocity 1.0 on MIDI
            // channel 1, at its offset inside that block. Example: block 512 with note 700 puts it
            // at 188 in the second block.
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
