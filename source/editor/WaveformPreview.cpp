#include "WaveformPreview.h"

#include "engine/KickParamsFromValues.h"
#include "engine/KickVoice.h"
#include "engine/OutputChain.h"

#include <cmath>

namespace
{
constexpr double previewRate = 44100.0;

struct Columns
{
    Columns (std::vector<float>& minArray, std::vector<float>& maxArray, int count, juce::int64 samples)
        : mins (minArray), maxs (maxArray), columns (std::max (count, 0)), total (samples)
    {
        mins.assign (static_cast<size_t> (columns), 0.0f);
        maxs.assign (static_cast<size_t> (columns), 0.0f);
    }

    void add (juce::int64 index, float value) noexcept
    {
        const auto c = static_cast<size_t> (juce::jlimit<juce::int64> (0, columns - 1, index * columns / total));
        mins[c] = std::min (mins[c], value);
        maxs[c] = std::max (maxs[c], value);
    }

    std::vector<float>& mins;
    std::vector<float>& maxs;
    int columns;
    juce::int64 total;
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
    const float span = juce::jlimit (30.0f, 5100.0f, block.tsweep + block.tend + block.tdecay + 8.0f);
    const auto samples = std::max (static_cast<juce::int64> (columns),
                                   static_cast<juce::int64> (static_cast<double> (span) * previewRate * 0.001));
    Columns out (minArray, maxArray, columns, samples);
    if (samples < 1 || columns < 1)
        return span;

    const juce::ScopedNoDenormals noDenormals;

    KickEngine::Voice voice;
    voice.bodyActive = true;
    double subPhase = 0.0;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    const double dt = 1.0 / previewRate;

    // With both solo switches off and no top sum, the chain's mix passes the kick as it is.
    KickParams chainParams = block;
    chainParams.solokick = chainParams.solotop = false;
    const OutputChainSettings chain (chainParams, previewRate);
    OutputChainState state;

    for (juce::int64 i = 0; i < samples; ++i)
    {
        float b = 0.0f;
        if (voice.bodyActive)
            b = synthBody (voice, block, previewRate, pitchPoints, pointCount);
        else
            voice.time += dt; // the body has ended, the sub's clock runs on

        if (block.subosc > 0.001f)
        {
            subPhase += block.fend * twoPi / previewRate;
            while (subPhase > twoPi)
                subPhase -= twoPi;
            b += static_cast<float> (std::sin (subPhase)) * shapedDecay (voice.time, block) * block.subosc * 0.9f;
        }

        out.add (i, processChainBeforeGain (state, chain, b, 0.0f));
    }
    return span;
}

float renderKickSamplePreview (const KickEngine::SampleData& sample, const KickParams& block,
                               std::vector<float>& minArray, std::vector<float>& maxArray, int columns)
{
    const double rate = sample.sampleRate;
    const int frames = sample.buffer.getNumSamples();
    const float span = std::min (block.tdecay + block.tend + 8.0f, static_cast<float> (frames / rate * 1000.0));
    const auto n = std::max (static_cast<juce::int64> (1), static_cast<juce::int64> (span * rate * 0.001));
    Columns out (minArray, maxArray, columns, n);
    if (columns < 1 || sample.buffer.getNumChannels() < 1)
        return span;

    const float* data = sample.buffer.getReadPointer (0);
    for (juce::int64 i = 0; i < n && i < frames; ++i)
        out.add (i, shape (shapedDecay (static_cast<double> (i) / rate, block) * data[i], block.drive, block.distmode));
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
