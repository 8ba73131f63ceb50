/*
 * Tests the output chain's parts one by one, then together. The parts are the shape function's
 * drive modes, the EQ band designer (checked by evaluating its biquad response), the
 * volume-to-gain mapping, the soft limiter, and a Chain helper that pushes one kick sample and one
 * top sample through fresh state. The per-sample paths, shape and processChainSample, are the
 * reference. The span paths, Shaper::apply and processChainSpan, must match them bit for bit in
 * both the baseline and the wide-vector build, which the tests select with widevectors::allow
 * around each comparison.
 */
#include <gtest/gtest.h>

#include "KickMeasures.h"
#include "engine/OutputChain.h"
#include "engine/WideVectors.h"

#include <complex>
#include <vector>

using namespace kicktest;

// At drive 0 and 0.0005, every mode returns its input unchanged, including inputs past full scale.
TEST (Shape, NoDriveLeavesEveryModeUntouched)
{
    for (int mode = 0; mode < 7; ++mode)
        for (float drive : { 0.0f, 0.0005f })
            for (float x : { -1.5f, -0.3f, 0.0f, 0.7f, 2.0f })
                EXPECT_EQ (shape (x, drive, mode), x) << mode;
}

// Each case has its own tolerance. Some expected values are written as the curve they trace: mode
// 0 at drive 1 gives tanh(10x)/tanh(10), so x = -0.05 becomes -tanh(0.5)/tanh(10).
TEST (Shape, TransferFunctions)
{
    struct Case
    {
        int mode;
        float drive, x, expected, tolerance;
    };
    const Case cases[] {
        // Tube is asymmetric: the negative side runs down the steep part of the curve.
        { 2, 1.0f, 0.1f, 0.784f, 0.001f },
        { 2, 1.0f, 0.5f, 1.0f, 0.001f },
        { 2, 1.0f, 1.0f, 1.0f, 1.0e-6f },
        { 2, 1.0f, -0.1f, -2.73f, 0.01f },
        { 2, 1.0f, -0.5f, -10.98f, 0.01f },
        { 2, 1.0f, -1.0f, -11.02f, 0.01f },
        { 2, 0.5f, -1.0f, -3.86f, 0.01f },
        { 2, 0.7f, 0.0f, 0.0f, 1.0e-6f },
        { 0, 0.5f, 1.0f, 1.0f, 1.0e-6f },
        { 0, 0.5f, 0.0f, 0.0f, 0.0f },
        { 0, 1.0f, -0.05f, -std::tanh (0.5f) / std::tanh (10.0f), 1.0e-6f },
        { 1, 0.5f, 0.1f, 0.55f, 1.0e-6f },
        { 1, 0.5f, -0.5f, -1.0f, 0.0f },
        { 3, 1.0f, 1.0f / 7.0f, 1.0f, 1.0e-6f }, // top of the first fold
        { 3, 1.0f, 2.0f / 7.0f, 0.0f, 1.0e-6f }, // folded back to zero
        { 4, 1.0f, 0.3f, std::round (0.9f * std::pow (2.0f, 1.5f)) / std::pow (2.0f, 1.5f), 1.0e-6f },
        { 4, 0.0006f, 0.5f, 0.5f, 0.001f },
        { 5, 1.0f, -0.4f, 1.0f, 1.0e-6f }, // fully rectified, then clamped
        { 5, 0.5f, -0.2f, 0.0f, 1.0e-6f },
        { 9, 0.5f, -0.2f, 0.0f, 1.0e-6f }, // unknown modes rectify
    };
    for (const auto& c : cases)
        EXPECT_NEAR (shape (c.x, c.drive, c.mode), c.expected, c.tolerance) << "mode " << c.mode << " x " << c.x;
}

// Where the processor has wide vectors the drive stage runs a build of its own for them; it
// must drive every sample as the baseline build does, to the bit.
TEST (Shape, EveryModeIsTheSameToTheBitInEitherBuild)
{
    widevectors::allow (true);
    if (! widevectors::inUse())
        GTEST_SKIP() << "this processor has no wide vectors";

    // 1001 inputs from -2.5 to 2.5 in steps of 0.005, so every mode sees both signs and values
    // past full scale; in[500] is about 0.
    std::vector<float> in (1001);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = -2.5f + 0.005f * static_cast<float> (i);
    // Modes 0 to 5 at three drives each, with one Shaper built per pair and run in both builds.
    for (int mode = 0; mode < 6; ++mode)
        for (float drive : { 0.1f, 0.55f, 1.0f })
        {
            const Shaper shaper (drive, mode);
            std::vector<float> wide (in.size()), baseline (in.size());
            shaper.apply (in.data(), wide.data(), static_cast<int> (in.size()));
            widevectors::allow (false);
            shaper.apply (in.data(), baseline.data(), static_cast<int> (in.size()));
            widevectors::allow (true);
            EXPECT_EQ (wide, baseline) << "mode " << mode << " drive " << drive;
            EXPECT_EQ (baseline[500], shape (in[500], drive, mode)) << "mode " << mode; // the per-sample form too
        }
}

namespace
{
// All five coefficients are compared exactly, because clamped or ignored inputs are expected to
// give an identical design.
void expectSameCoefficients (const BandCoefficients& a, const BandCoefficients& b)
{
    EXPECT_EQ (a.b0, b.b0);
    EXPECT_EQ (a.b1, b.b1);
    EXPECT_EQ (a.b2, b.b2);
    EXPECT_EQ (a.a1, b.a1);
    EXPECT_EQ (a.a2, b.a2);
}

// Magnitude response of a band at one frequency, in dB.
float responseDb (const BandCoefficients& c, float hz, double fs)
{
    // Evaluates H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) on the unit circle, with
    // w in radians per sample. The work is done in double so the check isn't limited by float
    // rounding.
    const auto w = juce::MathConstants<double>::twoPi * hz / fs;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    const auto h =
        (double (c.b0) + double (c.b1) * z1 + double (c.b2) * z2) / (1.0 + double (c.a1) * z1 + double (c.a2) * z2);
    return static_cast<float> (20.0 * std::log10 (std::abs (h)));
}
} // namespace

// At 0 dB the numerator equals the denominator (b0 = 1, b1 = a1, b2 = a2), so shelves and peaks on
// either band pass the signal with H exactly 1 at any frequency.
TEST (DesignBand, ZeroGainShelvesAndPeaksPassTheSignalExactly)
{
    for (int band : { 0, 1 })
        for (int type : { 0, 2 })
            for (float hz : { 20.0f, 100.0f, 8000.0f })
            {
                const auto c = designBand (band, type, hz, 0.0f, 0.71f, 44100.0);
                EXPECT_EQ (c.b0, 1.0f);
                EXPECT_EQ (c.b1, c.a1);
                EXPECT_EQ (c.b2, c.a2);
            }
}

// Type 1 is a cut. A 12 dB gain gives the same design as 0 dB, while Q changes a2. A 200 Hz low
// cut is more than 25 dB down at 30 Hz and flat within 0.1 dB at 5000 Hz; a 2000 Hz high cut
// mirrors this.
TEST (DesignBand, CutFiltersIgnoreGainAndFollowQ)
{
    const auto lowCut = designBand (0, 1, 200.0f, 0.0f, 0.71f, 48000.0);
    expectSameCoefficients (designBand (0, 1, 200.0f, 12.0f, 0.71f, 48000.0), lowCut);
    EXPECT_NE (designBand (0, 1, 200.0f, 0.0f, 4.0f, 48000.0).a2, lowCut.a2);
    EXPECT_LT (responseDb (lowCut, 30.0f, 48000.0), -25.0f);
    EXPECT_NEAR (responseDb (lowCut, 5000.0f, 48000.0), 0.0f, 0.1f);

    const auto highCut = designBand (1, 1, 2000.0f, -18.0f, 0.71f, 48000.0);
    EXPECT_NEAR (responseDb (highCut, 50.0f, 48000.0), 0.0f, 0.1f);
    EXPECT_LT (responseDb (highCut, 15000.0f, 48000.0), -30.0f);
}

// A shelf reaches its gain far past its corner and stays at 0 dB on the far side, while a peak
// reaches exactly its gain at its centre.
TEST (DesignBand, ShelvesAndPeakReachTheirGain)
{
    const double fs = 44100.0;
    EXPECT_NEAR (responseDb (designBand (0, 0, 100.0f, 6.0f, 3.0f, fs), 20.0f, fs), 6.0f, 0.3f);
    EXPECT_NEAR (responseDb (designBand (0, 0, 100.0f, 6.0f, 3.0f, fs), 5000.0f, fs), 0.0f, 0.1f);
    EXPECT_NEAR (responseDb (designBand (1, 0, 5000.0f, -9.0f, 0.71f, fs), 18000.0f, fs), -9.0f, 0.5f);
    EXPECT_NEAR (responseDb (designBand (0, 2, 1000.0f, 12.0f, 2.0f, fs), 1000.0f, fs), 12.0f, 0.01f);
    // Q has no effect on a shelf.
    expectSameCoefficients (designBand (1, 0, 5000.0f, -9.0f, 0.71f, fs), designBand (1, 0, 5000.0f, -9.0f, 8.0f, fs));
}

// At 44100 Hz, 20000 Hz designs as 19845 Hz (0.45 times 44100) and 5 Hz as 20 Hz. Q of 50 designs
// as 10 and Q of 0.01 as 0.1.
TEST (DesignBand, FrequencyAndQAreClamped)
{
    expectSameCoefficients (designBand (1, 2, 20000.0f, 6.0f, 1.0f, 44100.0),
                            designBand (1, 2, 19845.0f, 6.0f, 1.0f, 44100.0));
    expectSameCoefficients (designBand (0, 2, 5.0f, 6.0f, 1.0f, 44100.0),
                            designBand (0, 2, 20.0f, 6.0f, 1.0f, 44100.0));
    expectSameCoefficients (designBand (0, 2, 300.0f, 6.0f, 50.0f, 44100.0),
                            designBand (0, 2, 300.0f, 6.0f, 10.0f, 44100.0));
    expectSameCoefficients (designBand (0, 2, 300.0f, 6.0f, 0.01f, 44100.0),
                            designBand (0, 2, 300.0f, 6.0f, 0.1f, 44100.0));
    // Unknown types are shelves.
    expectSameCoefficients (designBand (0, 7, 300.0f, 6.0f, 1.0f, 44100.0),
                            designBand (0, 0, 300.0f, 6.0f, 1.0f, 44100.0));
}

// 0 dB gives 0.9, so the mapping carries a 0.9 scale: -36 dB gives 0.9 × 10^(-1.8) ≈ 0.0143, and
// 12 dB gives 0.9 × 10^(0.6) ≈ 3.58. Far below the range, the gain is exactly 0.
TEST (OutputGain, VolumeRangeAndSilence)
{
    EXPECT_NEAR (outputGainForVolume (-36.0f), 0.0143f, 0.0001f);
    EXPECT_NEAR (outputGainForVolume (12.0f), 3.58f, 0.01f);
    EXPECT_FLOAT_EQ (outputGainForVolume (0.0f), 0.9f);
    EXPECT_EQ (outputGainForVolume (-100.0f), 0.0f);
}

// Below the knee the limiter passes input unchanged, as 0.5 and -0.891 show exactly. For inputs
// stepped up to 1000, the output stays within ±1 and never exceeds the input, and an input of 3
// already comes out above 0.99.
TEST (SoftLimiter, NeverPassesFullScale)
{
    EXPECT_EQ (softLimit (0.5f), 0.5f);
    EXPECT_EQ (softLimit (-0.891f), -0.891f);
    for (float v = 0.0f; v < 1000.0f; v = v * 1.1f + 0.01f)
    {
        EXPECT_LE (softLimit (v), 1.0f) << v;
        EXPECT_GE (softLimit (-v), -1.0f) << v;
        EXPECT_LE (softLimit (v), v);
    }
    EXPECT_GT (softLimit (3.0f), 0.99f);
}

namespace
{
// One sample through a fresh chain with the given settings.
struct Chain
{
    // Settings are built from the member params, so params must be declared, and therefore
    // initialised, before settings.
    explicit Chain (KickParams p, double rate = 44100.0) : params (p), settings (params, rate)
    {
        // The output gain starts at the gain for the volume given, so it is settled from the first
        // sample.
        state.prepare (rate, p[ParamIndex::volume]);
    }

    float operator() (float kick, float top) { return processChainSample (state, settings, kick, top); }

    KickParams params;
    OutputChainSettings settings;
    OutputChainState state;
};
} // namespace

// Expected values trace default settings: the kick 0.5 scaled by 0.94 as the cases write it, the
// top 0.25 times 0.4 giving 0.1, and an output gain of 0.9. Soloing one input silences the other;
// soloing both plays both.
TEST (Chain, SoloSwitchesChooseWhatIsHeard)
{
    struct Case
    {
        bool solokick, solotop;
        float expected; // kick impulse 0.5, top 0.25 at toplevel 0.4
    };
    const Case cases[] { { false, false, 0.9f * (0.5f * 0.94f + 0.1f) },
                         { true, false, 0.9f * 0.5f * 0.94f },
                         { false, true, 0.9f * 0.1f },
                         { true, true, 0.9f * (0.5f * 0.94f + 0.1f) } };
    for (const auto& c : cases)
    {
        KickParams p;
        p.setOn (ParamIndex::solokick, c.solokick);
        p.setOn (ParamIndex::solotop, c.solotop);
        Chain chain (p);
        EXPECT_NEAR (chain (0.5f, 0.25f), c.expected, 0.005f) << c.solokick << c.solotop;
    }
}

// With the tone at 200 Hz, a constant 0.5 kick held for one second settles to within 1e-4 of zero.
TEST (Chain, DcBlockerRemovesOffsetBeforeTheTone)
{
    KickParams p;
    p[ParamIndex::tone] = 200.0f;
    Chain chain (p);
    float out = 0.0f;
    for (int i = 0; i < 44100; ++i)
        out = chain (0.5f, 0.0f);
    EXPECT_NEAR (out, 0.0f, 1.0e-4f);
}

TEST (Chain, VolumeStepRampsLinearlyOverFifteenMs)
{
    const double rate = 48000.0;
    KickParams p;
    Chain chain (p, rate);
    // The kick is muted so that only the top input reaches the gain stage.
    chain.settings.kickAudible = false;
    chain.params[ParamIndex::volume] = -6.0f;
    // Setting the target starts a ramp from 0.9, the gain for 0 dB, towards the gain for -6 dB.
    chain.state.outputGain.setTargetValue (outputGainForVolume (chain.params[ParamIndex::volume]));

    const int ramp = 720; // 15 ms at 48 kHz
    const float from = 0.9f, to = outputGainForVolume (-6.0f);
    for (int i = 1; i <= ramp + 10; ++i)
    {
        const float out = chain (0.0f, 1.0f / 0.4f * 0.5f); // constant 0.5 into the gain stage
        // The gain falls linearly to the -6 dB value, about 0.451: at sample 360 it is halfway,
        // about 0.675, and from sample 720 on it holds at the target.
        const float expected = i >= ramp ? to : from + (to - from) * static_cast<float> (i) / ramp;
        ASSERT_NEAR (out, 0.5f * expected, 1.0e-5f) << i;
    }
}

// The engine runs the chain over spans, stage by stage; every sample must come out as it does
// alone, to the bit, whatever the mode, the span lengths, a volume ramp under way or ended, and
// either build, and with the output written over the kick's sums.
TEST (Chain, SpansGiveEverySampleAsItComesAlone)
{
    for (int mode = 0; mode < 6; ++mode)
    {
        KickParams p;
        p[ParamIndex::drive] = 0.6f;
        p[ParamIndex::distmode] = static_cast<float> (mode);
        p[ParamIndex::eqlgain] = 6.0f;
        p[ParamIndex::eqrgain] = -4.0f;
        p[ParamIndex::toplevel] = 0.7f;

        // Past the 661-sample ramp, at a steady gain, in spans that stay below the limiter's
        // knee and spans that pass it.
        constexpr int length = 900;
        std::vector<float> kick (length), top (length), expected (length);
        // This is the reference: every sample goes through its own processChainSample call, on a
        // chain whose gain ramps to -3 dB exactly as the span run's does.
        Chain alone (p);
        alone.state.outputGain.setTargetValue (outputGainForVolume (-3.0f));
        for (int i = 0; i < length; ++i)
        {
            // Loud enough in places for the limiter, with an offset for the DC blocker.
            kick[static_cast<size_t> (i)] = 1.3f * std::sin (0.05f * static_cast<float> (i * i) / length) + 0.1f;
            top[static_cast<size_t> (i)] = i % 7 == 0 ? 0.5f : -0.2f;
            expected[static_cast<size_t> (i)] = alone (kick[static_cast<size_t> (i)], top[static_cast<size_t> (i)]);
        }

        for (const bool wide : { false, true })
        {
            widevectors::allow (wide);
            Chain spans (p);
            spans.state.outputGain.setTargetValue (outputGainForVolume (-3.0f));
            // The output starts as a copy of the kick and is written in place, so each span reads
            // the kick and writes its output through the same pointer.
            auto out = kick;
            int done = 0;
            // The span lengths sum to 900 and mix 1, 2, 8, odd lengths and lengths over 64. The
            // 661st sample, where the ramp ends, falls inside the 300-sample span that covers 464
            // to 763.
            for (const int span : { 1, 64, 37, 2, 64, 64, 63, 105, 64, 300, 64, 64, 8 })
            {
                processChainSpan (spans.state, spans.settings, out.data() + done, top.data() + done, out.data() + done,
                                  span);
                done += span;
            }
            ASSERT_EQ (done, length);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (out[i], expected[i]) << "mode " << mode << ", sample " << i << (wide ? ", wide" : "");
        }
        // Wide vectors are allowed again before the next mode and the tests that follow.
        widevectors::allow (true);
    }
}
