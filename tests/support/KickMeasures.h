#pragma once

#include "engine/KickEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Rendering and measuring kicks on the engine alone, so that each test reads as the
// behaviour it checks.
namespace kicktest
{
using Signal = std::vector<float>;

inline int framesFor (double seconds, double sampleRate)
{
    return static_cast<int> (std::lround (seconds * sampleRate));
}

// Renders `frames` frames of one kick triggered at `notePosition`, in blocks of `blockSize`,
// as `note` at `velocity` (0 to 1) plays it, with the kick sample and top sample if given.
inline Signal render (const KickParams& params, double sampleRate, int notePosition, int frames, int blockSize = 512,
                      int note = KickEngine::hitNote, float velocity = 1.0f,
                      std::shared_ptr<const KickEngine::SampleData> kickSample = {},
                      std::shared_ptr<const KickEngine::SampleData> topSample = {})
{
    const juce::ScopedNoDenormals noDenormals;
    KickEngine engine;
    engine.setParams (params);
    engine.prepare (sampleRate);
    engine.setKickSample (std::move (kickSample));
    engine.setTopSample (std::move (topSample));

    juce::AudioBuffer<float> buffer (2, frames);
    buffer.clear();
    for (int start = 0; start < frames; start += blockSize)
    {
        const int count = std::min (blockSize, frames - start);
        if (notePosition >= start && notePosition < start + count)
        {
            engine.render (buffer, start, notePosition - start);
            engine.trigger (note, velocity);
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
    return sum / std::max (1, to - from);
}

inline float toDb (float gain)
{
    return 20.0f * std::log10 (std::max (gain, 1.0e-12f));
}

// Average frequency over a span from its upward zero crossings; 0 when there are too few,
// also where the signal ends before the span.
inline double zeroCrossingPitch (const Signal& s, double sampleRate, int from, int to)
{
    to = std::min (to, static_cast<int> (s.size()));
    int first = -1, last = -1, crossings = 0;
    for (int i = std::max (from, 1); i < to; ++i)
    {
        if (s[static_cast<size_t> (i - 1)] < 0.0f && s[static_cast<size_t> (i)] >= 0.0f)
        {
            if (first < 0)
                first = i;
            else
                ++crossings;
            last = i;
        }
    }
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

} // namespace kicktest
