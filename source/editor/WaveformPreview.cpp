#include "WaveformPreview.h"

#include "engine/FastMath.h"
#include "engine/KickParamsFromValues.h"
#include "engine/KickVoice.h"
#include "engine/OutputChain.h"

#include <cmath>

namespace
{
constexpr double previewRate = 44100.0;

// Column c of M samples over N columns takes the samples k with k * N / M = c. Samples
// come in order, so the next column's first sample is tracked instead of dividing each time.
struct Columns
{
    Columns (std::vector<float>& minArray, std::vector<float>& maxArray, int count, juce::int64 samples)
        : mins (minArray),
          maxs (maxArray),
          columns (std::max (count, 0)),
          total (std::max<juce::int64> (samples, 1))
    {
        mins.assign (static_cast<size_t> (columns), 0.0f);
        maxs.assign (static_cast<size_t> (columns), 0.0f);
        nextStart = columns > 0 ? firstSampleOf (1) : 0;
    }

    // Sample indices must not decrease from one call to the next.
    void add (juce::int64 index, float value) noexcept
    {
        while (index >= nextStart && column < columns - 1)
            nextStart = firstSampleOf (++column + 1);
        const auto c = static_cast<size_t> (column);
        mins[c] = std::min (mins[c], value);
        maxs[c] = std::max (maxs[c], value);
    }

    // add() for the samples first ... first + n - 1, column by column: the same values in
    // the same order, without looking for the column at every sample.
    void addBlock (juce::int64 first, const float* values, int n) noexcept
    {
        for (int i = 0; i < n;)
        {
            while (first + i >= nextStart && column < columns - 1)
                nextStart = firstSampleOf (++column + 1);
            const int end = column < columns - 1 ? static_cast<int> (std::min<juce::int64> (n, nextStart - first)) : n;

            const auto c = static_cast<size_t> (column);
            float lo = mins[c], hi = maxs[c];
            for (; i < end; ++i)
            {
                lo = std::min (lo, values[i]);
                hi = std::max (hi, values[i]);
            }
            mins[c] = lo;
            maxs[c] = hi;
        }
    }

    // The smallest k with k * columns / total >= c: ceil (c * total / columns).
    juce::int64 firstSampleOf (juce::int64 c) const noexcept { return (c * total + columns - 1) / columns; }

    std::vector<float>& mins;
    std::vector<float>& maxs;
    int columns;
    juce::int64 total;
    int column = 0;
    juce::int64 nextStart = 0;
};
} // namespace

KickParams previewParamsFrom (const SoundValues& values) noexcept
{
    // Solo switches and polyphony stay at 0: the preview is always the kick alone.
    std::array<float, numParameters> all {};
    std::copy (values.begin(), values.end(), all.begin());
    return kickParamsFromValues (all);
}

float renderSynthPreview (const KickParams& block, std::vector<float>& minArray, std::vector<float>& maxArray,
                          int columns, const EnvelopePoint* pitchPoints, int pointCount)
{
    const float span = juce::jlimit (
        30.0f, 5100.0f, block[ParamIndex::tsweep] + block[ParamIndex::tend] + block[ParamIndex::tdecay] + 8.0f);
    const auto samples = std::max (static_cast<juce::int64> (columns),
                                   static_cast<juce::int64> (static_cast<double> (span) * previewRate * 0.001));
    Columns out (minArray, maxArray, columns, samples);
    if (samples < 1 || columns < 1)
        return span;

    const juce::ScopedNoDenormals noDenormals;

    KickEngine::Voice voice;
    voice.bodyActive = true;
    double subPhase = 0.0;
    double time = 0.0; // the voice's clock; it runs on for the sub after the body ends
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const double dt = 1.0 / previewRate;
    const DecayCurve subDecay (block); // shapedDecay with its constants worked out once
    const bool withSub = block[ParamIndex::subosc] > subAudibleAmount;

    // With both solo switches off and no top sum, the chain's mix passes the kick as it is.
    KickParams chainParams = block;
    chainParams.setOn (ParamIndex::solokick, false);
    chainParams.setOn (ParamIndex::solotop, false);
    const OutputChainSettings chain (chainParams, previewRate);
    OutputChainState state;

    // Worked out block by block, stage by stage, so that the curves run in loops the
    // compiler vectorises and the filters in a loop of their own; every sample gets the
    // values the per-sample rules give it.
    constexpr int blockSize = 256;
    float body[blockSize], sub[blockSize], decay[blockSize], centred[blockSize], driven[blockSize];
    double times[blockSize];
    for (juce::int64 start = 0; start < samples; start += blockSize)
    {
        const auto n = static_cast<int> (std::min<juce::int64> (blockSize, samples - start));
        std::fill (body, body + n, 0.0f);
        synthBodySamples (voice, block, previewRate, pitchPoints, pointCount, body, n);

        if (withSub)
        {
            // The sub oscillator's clock is the voice's, read after each body sample.
            for (int i = 0; i < n; ++i)
            {
                time += dt;
                times[i] = time;
                subPhase += block[ParamIndex::fend] * twoPi / previewRate;
                while (subPhase > twoPi)
                    subPhase -= twoPi;
                centred[i] = static_cast<float> (subPhase - juce::MathConstants<double>::pi);
            }
            if (times[n - 1] <= subDecay.hold)
                std::fill (decay, decay + n, 1.0f);
            else
                for (int i = 0; i < n; ++i)
                    decay[i] = subDecay (times[i]);
            for (int i = 0; i < n; ++i)
                sub[i] = fastmath::sinOfCentredPhase (centred[i]) * decay[i] * block[ParamIndex::subosc] * subGain;
            for (int i = 0; i < n; ++i)
                body[i] += sub[i];
        }

        chain.shaper.apply (body, driven, n);
        for (int i = 0; i < n; ++i)
            body[i] = processChainAfterDrive (state, chain, driven[i], 0.0f);
        out.addBlock (start, body, n);
    }
    return span;
}

float renderKickSamplePreview (const KickEngine::SampleData& sample, const KickParams& block,
                               std::vector<float>& minArray, std::vector<float>& maxArray, int columns)
{
    const double rate = sample.sampleRate;
    const int frames = sample.buffer.getNumSamples();
    const float span = std::min (block[ParamIndex::tdecay] + block[ParamIndex::tend] + 8.0f,
                                 static_cast<float> (frames / rate * 1000.0));
    const auto n = std::max (static_cast<juce::int64> (1), static_cast<juce::int64> (span * rate * 0.001));
    Columns out (minArray, maxArray, columns, n);
    if (columns < 1 || sample.buffer.getNumChannels() < 1)
        return span;

    const float* data = sample.buffer.getReadPointer (0);
    for (juce::int64 i = 0; i < n && i < frames; ++i)
        out.add (i, shape (shapedDecay (static_cast<double> (i) / rate, block) * data[i], block[ParamIndex::drive],
                           block.choice (ParamIndex::distmode)));
    return span;
}

void renderTopPreview (const KickEngine::SampleData* top, float level, std::vector<float>& minArray,
                       std::vector<float>& maxArray, int columns)
{
    const int frames = top != nullptr && top->buffer.getNumChannels() > 0 ? top->buffer.getNumSamples() : 0;
    Columns out (minArray, maxArray, columns, std::max (frames, 1));
    if (frames <= 0 || columns < 1)
        return;

    const float* data = top->buffer.getReadPointer (0);
    for (int k = 0; k < frames; ++k)
        out.add (k, level * data[k]);
}
