/*
 * Tests the editor's waveform previews: the synth kick preview, the preview of a loaded kick
 * sample, the top-sample preview and the parameter block built for previewing. Each renderer fills
 * one minimum and one maximum per column, and the kick renderers return a span in milliseconds.
 * The tests check that the span follows the kick's timing or the sample's length and that
 * identical input gives identical arrays. They also check that the synth preview matches the
 * engine's own render with the output volume divided back out.
 */
#include <gtest/gtest.h>

#include "KickTestHelpers.h"
#include "editor/WaveformPreview.h"
#include "engine/EqualsExactly.h"
#include "engine/KickVoice.h"
#include "engine/OutputChain.h"

#include <algorithm>

namespace
{
// Holds the per-column minimum and maximum arrays and the span in milliseconds that
// renderSynthPreview returns.
struct Preview
{
    std::vector<float> mins, maxs;
    float span = 0.0f;
};

// The envelope points are passed as pointer plus count, so the default empty vector means no pitch
// points, which the comparison in the first test relies on.
Preview synth (const KickParams& p, int columns = 720, const std::vector<EnvelopePoint>& points = {})
{
    Preview out;
    out.span = renderSynthPreview (p, out.mins, out.maxs, columns, points.data(), static_cast<int> (points.size()));
    return out;
}

// Sets only the sweep, body (tend) and decay times, leaving every other parameter at its default.
KickParams timing (float sweep, float body, float decay)
{
    KickParams p;
    p[ParamIndex::tsweep] = sweep;
    p[ParamIndex::tend] = body;
    p[ParamIndex::tdecay] = decay;
    return p;
}

// Builds a mono buffer holding a sine that advances 0.05 radians per frame, scaled by level, so it
// first peaks near level at about frame 31.
std::shared_ptr<KickEngine::SampleData> makeSample (int frames, double rate, float level)
{
    auto sample = std::make_shared<KickEngine::SampleData>();
    sample->sampleRate = rate;
    sample->buffer.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        sample->buffer.setSample (0, i, level * std::sin (0.05f * static_cast<float> (i)));
    return sample;
}
} // namespace

TEST (WaveformPreview, EqualInputsGiveIdenticalArrays)
{
    KickParams p;
    p[ParamIndex::drive] = 0.4f;
    p[ParamIndex::distmode] = 2.0f;
    p[ParamIndex::subosc] = 0.5f;
    p[ParamIndex::eqltype] = 2.0f;
    p[ParamIndex::eqlgain] = 6.0f;
    const std::vector<EnvelopePoint> points { { 0.3f, pitchToNorm (900.0f) }, { 0.7f, pitchToNorm (120.0f) } };

    // Two renders from equal inputs must match bit for bit, so the renderer carries no state from
    // one call to the next.
    const auto a = synth (p, 720, points);
    const auto b = synth (p, 720, points);
    EXPECT_EQ (a.mins, b.mins);
    EXPECT_EQ (a.maxs, b.maxs);
    EXPECT_NE (synth (p).maxs, a.maxs); // the pitch points do shape it
}

TEST (WaveformPreview, TheSpanCoversSweepBodyAndDecayWithinItsLimits)
{
    const struct
    {
        KickParams params;
        float span;
    } cases[] { { timing (3.0f, 1.0f, 10.0f), 30.0f },
                { timing (80.0f, 25.0f, 100.0f), 213.0f },
                { timing (2000.0f, 1000.0f, 2000.0f), 5008.0f } };

    for (const auto& c : cases)
    {
        const auto preview = synth (c.params);
        EXPECT_FLOAT_EQ (preview.span, c.span);
        // ASSERT stops this case before the loops below read 720 entries from each array.
        ASSERT_EQ (preview.mins.size(), 720u);
        ASSERT_EQ (preview.maxs.size(), 720u);

        // Every column holds 0 and the kick spreads over the whole width.
        for (size_t i = 0; i < 720; ++i)
            ASSERT_LE (preview.mins[i], 0.0f);
        EXPECT_GT (*std::max_element (preview.maxs.begin(), preview.maxs.end()), 0.5f) << c.span;
        EXPECT_LT (*std::min_element (preview.mins.begin(), preview.mins.end()), -0.5f) << c.span;
    }

    // The 30 ms case renders 1323 samples, so no column is left out.
    const auto shortest = synth (timing (3.0f, 1.0f, 10.0f));
    // 1323 samples over 720 columns is about 1.84 per column, so even the first 200 columns each
    // get at least one sample.
    for (size_t i = 0; i < 200; ++i)
        EXPECT_GT (shortest.maxs[i] - shortest.mins[i], 0.0f) << i;
}

TEST (WaveformPreview, IsTheEngineKickBeforeTheOutputLevel)
{
    KickParams p;
    p[ParamIndex::subosc] = 0.6f;
    p[ParamIndex::drive] = 0.3f;
    p[ParamIndex::distmode] = 0.0f;
    p[ParamIndex::tone] = 6000.0f;
    p[ParamIndex::eqltype] = 2.0f;
    p[ParamIndex::eqlfreq] = 120.0f;
    p[ParamIndex::eqlgain] = 4.0f;
    p[ParamIndex::eqrtype] = 1.0f;
    p[ParamIndex::eqrfreq] = 9000.0f;
    p[ParamIndex::volume] = -12.0f; // keeps the engine's limiter out of the way
    const auto preview = synth (p, 720);

    // The span is in milliseconds and 44.1 frames make one millisecond, so a 213 ms span gives
    // 9393 engine frames.
    const auto frames = static_cast<int> (preview.span * 44.1f);
    const auto engine = kicktest::render (p, 44100.0, 0, frames);
    // Dividing the engine output by this gain undoes the volume stage, since the preview shows the
    // kick before the output level.
    const float gain = outputGainForVolume (p[ParamIndex::volume]);

    // The columns start at 0, so each range includes 0, as the preview's own columns do.
    std::vector<float> mins (720, 0.0f), maxs (720, 0.0f);
    for (int i = 0; i < frames; ++i)
    {
        // The product is taken in 64 bits and clamped to 719; with 1323 frames the last frame,
        // 1322, lands in column 1322 * 720 / 1323 = 719.
        const auto c = static_cast<size_t> (std::min<juce::int64> (719, static_cast<juce::int64> (i) * 720 / frames));
        mins[c] = std::min (mins[c], engine[static_cast<size_t> (i)] / gain);
        maxs[c] = std::max (maxs[c], engine[static_cast<size_t> (i)] / gain);
    }
    for (size_t c = 0; c < 720; ++c)
    {
        EXPECT_NEAR (preview.mins[c], mins[c], 2.0e-3f) << c;
        EXPECT_NEAR (preview.maxs[c], maxs[c], 2.0e-3f) << c;
    }
}

TEST (WaveformPreview, TheSubOscillatorStaysOutAtOneThousandthOrLess)
{
    KickParams p;
    p[ParamIndex::subosc] = 0.0f;
    const auto none = synth (p);
    p[ParamIndex::subosc] = 0.001f;
    const auto tiny = synth (p);
    p[ParamIndex::subosc] = 0.5f;
    const auto half = synth (p);

    // A sub oscillator level of 0.001 must give output bit-identical to 0, while 0.5 must change
    // it.
    EXPECT_EQ (tiny.maxs, none.maxs);
    EXPECT_EQ (tiny.mins, none.mins);
    EXPECT_NE (half.maxs, none.maxs);
}

TEST (WaveformPreview, AShortKickSampleSetsTheSpan)
{
    KickParams p;
    p[ParamIndex::tend] = 25.0f;
    p[ParamIndex::tdecay] = 100.0f;
    std::vector<float> mins, maxs;

    // 441 frames at 44.1 kHz: 10 ms, shorter than the 133 ms the kick would last.
    const auto shortSample = makeSample (441, 44100.0, 0.5f);
    // 441 frames at 44.1 kHz is 10 ms, and the span follows the sample's length rather than the
    // kick's.
    EXPECT_FLOAT_EQ (renderKickSamplePreview (*shortSample, p, mins, maxs, 720), 10.0f);
    ASSERT_EQ (maxs.size(), 720u);
    EXPECT_GT (*std::max_element (maxs.begin(), maxs.end()), 0.4f);
    // A nonzero range in column 710 shows that the 10 ms are stretched over all 720 columns.
    EXPECT_GT (maxs[710] - mins[710], 0.0f); // spread over the whole width

    // A long one is cut at the kick's length; its values are the decayed, shaped sample.
    const auto longSample = makeSample (44100, 48000.0, 0.5f);
    EXPECT_FLOAT_EQ (renderKickSamplePreview (*longSample, p, mins, maxs, 720), 133.0f);
    // The span is measured at the sample's own rate: 133 ms at 48 frames per millisecond is 6384
    // frames.
    const auto n = static_cast<int> (133.0f * 48000.0 * 0.001);
    for (const int i : { 0, 500, 3000, 6000 })
    {
        // Each frame's column is i * 720 / n; for example frame 3000 lands in column 3000 * 720 /
        // 6384 = 338.
        const auto column = static_cast<size_t> (static_cast<juce::int64> (i) * 720 / n);
        const float value = shape (shapedDecay (i / 48000.0, p) * longSample->buffer.getSample (0, i),
                                   p[ParamIndex::drive], p.choice (ParamIndex::distmode));
        EXPECT_LE (mins[column], value);
        EXPECT_GE (maxs[column], value);
    }
}

TEST (WaveformPreview, ATopSampleOfAnyLengthFillsAllColumns)
{
    std::vector<float> mins, maxs;
    // A single loud last frame lands where the spread over all 720 columns puts it.
    for (const auto& [frames, column] : { std::pair { 5, 576 }, std::pair { 720, 719 }, std::pair { 100000, 719 } })
    {
        const auto top = makeSample (frames, 44100.0, 1.0f);
        top->buffer.clear();
        top->buffer.setSample (0, frames - 1, 1.0f);
        // The level of 0.5 scales the single full-scale frame, so the peak in the preview is 0.5.
        renderTopPreview (top.get(), 0.5f, mins, maxs, 720);
        ASSERT_EQ (maxs.size(), 720u);
        EXPECT_FLOAT_EQ (maxs[static_cast<size_t> (column)], 0.5f) << frames;
        EXPECT_FLOAT_EQ (*std::max_element (maxs.begin(), maxs.end()), 0.5f) << frames;
    }

    // With no sample at all, the result is still 720 columns, all exactly zero.
    renderTopPreview (nullptr, 0.5f, mins, maxs, 720);
    ASSERT_EQ (maxs.size(), 720u);
    EXPECT_TRUE (std::all_of (maxs.begin(), maxs.end(), [] (float v) { return equalsExactly (v, 0.0f); }));
    EXPECT_TRUE (std::all_of (mins.begin(), mins.end(), [] (float v) { return equalsExactly (v, 0.0f); }));
}

TEST (WaveformPreview, TheParameterBlockLeavesSoloAndPolyOff)
{
    // Starts from every parameter's table default, then sets a fractional choice value and a
    // distinct decay time.
    SoundValues values {};
    for (int i = 0; i < numSoundParameters; ++i)
        values[static_cast<size_t> (i)] = parameterTable[static_cast<size_t> (i)].defaultValue;
    values[ParamIndex::distmode] = 3.7f;
    values[ParamIndex::tdecay] = 321.0f;

    const auto p = previewParamsFrom (values);
    // A choice value of 3.7 reads back as choice 3.
    EXPECT_EQ (p.choice (ParamIndex::distmode), 3);
    EXPECT_FLOAT_EQ (p[ParamIndex::tdecay], 321.0f);
    EXPECT_FALSE (p.isOn (ParamIndex::solokick));
    EXPECT_FALSE (p.isOn (ParamIndex::solotop));
    EXPECT_FALSE (p.isOn (ParamIndex::poly));
}
