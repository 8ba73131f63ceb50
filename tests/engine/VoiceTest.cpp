/*
 * Checks the kick voice sample by sample: the synthesized body's pitch sweep and level over time
 * at several sample rates, the pitch and amplitude envelope helpers, the click noise, and how a
 * kick sample, the sub oscillator and a top layer are rendered and ended. Helpers build a voice in
 * its just-started state and drive it either through synthBody directly or through renderVoice
 * with a VoiceContext, collecting the output into Signals. The kicktest measures (peak,
 * zeroCrossingPitch, toDb) then compare those Signals with numbers worked out from the parameters.
 * Each test builds its own voice, so nothing carries over between tests.
 */
#include <gtest/gtest.h>

#include "KickMeasures.h"
#include "engine/KickVoice.h"

#include <utility>

using namespace kicktest;

namespace
{
// Puts a voice in the state a trigger would leave it in: body and sub active, the top read
// position at its first frame and the note at hitNote, so the tests can render without calling
// trigger.
KickEngine::Voice startedVoice()
{
    KickEngine::Voice v;
    v.bodyActive = v.subActive = true;
    v.topPos = 0.0;
    v.note = KickEngine::hitNote;
    return v;
}

// The synthesized body alone, sample by sample, until it ends or `maxSeconds` pass.
Signal bodyOf (const KickParams& p, double rate, double maxSeconds, const std::vector<EnvelopePoint>& pitch = {})
{
    // The loop stops as soon as the body reports itself inactive, so the Signal's length is the
    // body's length in samples; the timeline test divides it by the rate to get seconds.
    auto v = startedVoice();
    Signal out;
    const int frames = framesFor (maxSeconds, rate);
    for (int i = 0; i < frames && v.bodyActive; ++i)
        out.push_back (synthBody (v, p, rate, pitch.data(), static_cast<int> (pitch.size())));
    return out;
}

// Without the click the body is a plain sine, which the level readout below needs, because it
// divides each sample by sin(phase).
KickParams noClick()
{
    KickParams p;
    p[ParamIndex::click] = 0.0f;
    return p;
}
} // namespace

// Parameterised by sample rate, so the same millisecond timeline must hold at 44.1, 48 and 96 kHz
// alike.
class DefaultKickTimeline : public testing::TestWithParam<double>
{
};

// 3000 -> 45 Hz over 80 ms, full level to 105 ms, -60 dB at 205 ms, ends 80 dB down.
TEST_P (DefaultKickTimeline, SweepHoldDecayAndEnd)
{
    const double rate = GetParam();
    const auto body = bodyOf (noClick(), rate, 1.0);
    const auto at = [rate] (double ms) { return framesFor (ms / 1000.0, rate); };

    // From 80 ms the sweep is over, so crossings between 80 and 200 ms give the end pitch; the 2
    // to 12 ms window is still high in the sweep.
    EXPECT_NEAR (zeroCrossingPitch (body, rate, at (80), at (200)), 45.0, 0.3);
    EXPECT_GT (zeroCrossingPitch (body, rate, at (2), at (12)), 300.0);

    // One 45 Hz period ends at 105 ms: still at full scale.
    EXPECT_NEAR (peak (body, at (82), at (105)), 1.0f, 0.002f);

    // Level read off the body where the sine is far from zero: b = sin(phase) * level.
    auto v = startedVoice();
    // Pairs of time and body divided by sin(phase); only samples where |sin| exceeds 0.5 are kept,
    // so dividing by a small sine cannot magnify rounding into the level.
    std::vector<std::pair<double, float>> levels;
    for (int i = 0; i < at (240) && v.bodyActive; ++i)
    {
        const double t = v.time;
        const float b = synthBody (v, noClick(), rate, nullptr, 0);
        const float s = std::sin (static_cast<float> (v.phase));
        if (std::abs (s) > 0.5f)
            levels.emplace_back (t, b / s);
    }
    // Full scale up to 105 ms, then 60 dB per 100 ms: -60 dB at 205 ms.
    for (const auto& [t, level] : levels)
    {
        // Expected level: 0 dB through 105 ms, then falling at 600 dB per second, so at 0.205 s it
        // is -600 × 0.1 = -60 dB.
        const double expectedDb = t <= 0.105 ? 0.0 : -600.0 * (t - 0.105);
        ASSERT_NEAR (toDb (std::abs (level)), expectedDb, 0.05) << t;
    }
    // Shows the readout reached past -60 dB, so the decay was checked and not only the hold.
    EXPECT_GT (levels.back().first, 0.205);

    // Ending 80 dB down at 600 dB per second gives 0.105 + 80/600 = 0.2383 s, whatever the rate.
    EXPECT_NEAR (static_cast<double> (body.size()) / rate, 0.2383, 0.0005);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, DefaultKickTimeline, testing::Values (44100.0, 48000.0, 96000.0));

// The normalised scale is logarithmic from 20 Hz to 12 kHz; its midpoint is the geometric mean
// sqrt(20 × 12000) = 20·sqrt(600), about 489.9 Hz.
TEST (Voice, PitchMapsAreInverseOnTheLogScale)
{
    EXPECT_FLOAT_EQ (pitchToNorm (20.0f), 0.0f);
    EXPECT_FLOAT_EQ (pitchToNorm (12000.0f), 1.0f);
    // Frequencies outside the range clamp to 0 or 1, and norms outside 0..1 clamp to the range's
    // ends.
    EXPECT_FLOAT_EQ (pitchToNorm (5.0f), 0.0f);
    EXPECT_FLOAT_EQ (pitchToNorm (50000.0f), 1.0f);
    EXPECT_NEAR (normToPitch (0.5f), 20.0f * std::sqrt (600.0f), 0.01f);
    EXPECT_FLOAT_EQ (normToPitch (-1.0f), 20.0f);
    EXPECT_NEAR (normToPitch (2.0f), 12000.0f, 0.01f);
    for (float hz : { 20.0f, 45.0f, 200.0f, 3000.0f, 12000.0f })
        EXPECT_NEAR (normToPitch (pitchToNorm (hz)), hz, hz * 1.0e-5f);
}

// With vsweep at 1 the sweep is linear in Hz: 40 ms is half of the 80 ms sweep, so the pitch is
// (3000 + 45) / 2 = 1522.5 Hz.
TEST (Voice, SweepCurveLinearAtOneAndFasterStartBelow)
{
    KickParams linear = noClick();
    linear[ParamIndex::vsweep] = 1.0f;
    const BodyShape straight (linear);
    EXPECT_FLOAT_EQ (straight.pitchAt (0.040, nullptr, 0), (3000.0f + 45.0f) / 2.0f);
    EXPECT_FLOAT_EQ (straight.pitchAt (0.0, nullptr, 0), 3000.0f);
    EXPECT_FLOAT_EQ (straight.pitchAt (0.080, nullptr, 0), 45.0f);

    // A curve below 1 drops faster at first: the default is already under 200 Hz halfway through
    // the sweep.
    const BodyShape curved (noClick()); // vsweep 0.21
    EXPECT_LT (curved.pitchAt (0.040, nullptr, 0), 200.0f);
    EXPECT_LT (curved.pitchAt (0.010, nullptr, 0), straight.pitchAt (0.010, nullptr, 0));
}

TEST (Voice, SinglePitchPointGivesTwoLogLinearSegments)
{
    const KickParams p = noClick();
    // One point at x 0.5 with 200 Hz splits the 80 ms sweep into 3000→200 Hz over 0 to 40 ms and
    // 200→45 Hz over 40 to 80 ms, each straight on the log scale; at 60 ms that gives sqrt(200 ×
    // 45), about 94.9 Hz.
    const std::vector<EnvelopePoint> points { { 0.5f, pitchToNorm (200.0f) } };
    const BodyShape body (p);

    EXPECT_NEAR (body.pitchAt (0.040, points.data(), 1), 200.0f, 0.01f);
    // Quarter of the sweep: halfway between 3000 and 200 Hz on the log scale.
    EXPECT_NEAR (body.pitchAt (0.020, points.data(), 1), std::sqrt (3000.0f * 200.0f), 0.1f);
    EXPECT_NEAR (body.pitchAt (0.060, points.data(), 1), std::sqrt (200.0f * 45.0f), 0.05f);
    EXPECT_FLOAT_EQ (body.pitchAt (0.080, points.data(), 1), 45.0f);
}

TEST (Voice, PitchPointsPlayTheSameInSpansAsSampleBySample)
{
    // Spans find each sample's stretch between points from the last sample's on; that must
    // give every sample as the walk from the first point does, for many points, points that
    // share a place, and points out of order (which a restored state may hold).
    std::vector<EnvelopePoint> many;
    // Thirty points at x = k/31, each pitch 0.88 times the last, starting from 3000 × 0.88.
    for (int k = 1; k <= 30; ++k)
        many.push_back (
            { static_cast<float> (k) / 31.0f, pitchToNorm (3000.0f * std::pow (0.88f, static_cast<float> (k))) });
    // Two points share x 0.2; the next list's x values are not sorted.
    const std::vector<EnvelopePoint> shared { { 0.2f, 0.5f }, { 0.2f, 0.3f }, { 0.6f, 0.2f } };
    const std::vector<EnvelopePoint> unordered { { 0.6f, 0.2f }, { 0.1f, 0.5f }, { 0.4f, 0.3f } };

    for (const auto* points : { &std::as_const (many), &shared, &unordered })
    {
        const auto single = bodyOf (noClick(), 44100.0, 0.3, *points);
        auto v = startedVoice();
        // Sized to the sample-by-sample output, so the one synthBodySamples call renders exactly
        // as many samples and the two can be compared bit for bit.
        Signal spans (single.size());
        synthBodySamples (v, noClick(), 44100.0, points->data(), static_cast<int> (points->size()), spans.data(),
                          static_cast<int> (spans.size()));
        EXPECT_EQ (spans, single) << points->size() << " points";
    }
}

TEST (Voice, ClickIsTheSameNoiseInEveryKickAndOnlyInTheFirstThreeMs)
{
    const double rate = 48000.0;
    KickParams p;
    p[ParamIndex::click] = 1.0f;
    const auto withClick = bodyOf (p, rate, 0.01);
    const auto again = bodyOf (p, rate, 0.01);
    const auto without = bodyOf (noClick(), rate, 0.01);
    // Two kicks with the click are equal to the bit, so the click noise starts from the same state
    // in every kick.
    EXPECT_EQ (withClick, again);

    float clickEnergy = 0.0f;
    for (size_t i = 0; i < withClick.size(); ++i)
    {
        const float diff = std::abs (withClick[i] - without[i]);
        // From 3 ms on (sample 144 at 48 kHz) the kick with the click must match the one without
        // exactly.
        if (static_cast<double> (i) / rate >= 0.003)
        {
            EXPECT_EQ (diff, 0.0f) << i;
        }
        clickEnergy += diff;
    }
    // The summed difference over the first 3 ms must exceed 1, so the click is really there.
    EXPECT_GT (clickEnergy, 1.0f);
}

// Hold for tend (50 ms), then 60 dB per tdecay (200 ms): at 150 ms, half a decay time in, the
// level is -30 dB, and at 250 ms it is -60 dB.
TEST (Voice, ShapedDecayHoldsThenFallsSixtyDbPerDecayTime)
{
    KickParams p;
    p[ParamIndex::tend] = 50.0f;
    p[ParamIndex::tdecay] = 200.0f;
    p[ParamIndex::vsweep] = 1.0f;
    EXPECT_EQ (shapedDecay (0.0, p), 1.0f);
    EXPECT_EQ (shapedDecay (0.050, p), 1.0f);
    EXPECT_NEAR (toDb (shapedDecay (0.250, p)), -60.0f, 0.01f);
    EXPECT_NEAR (toDb (shapedDecay (0.150, p)), -30.0f, 0.01f);
    // Each decay time is a factor of 1000, so an exponent capped at 12 gives 1000^-12 = 1e-36
    // however long the time.
    EXPECT_NEAR (shapedDecay (100.0, p), 1.0e-36f, 1.0e-38f); // the exponent stops at 12

    p[ParamIndex::vsweep] = 0.5f; // slower at first, faster later; still -60 dB at one decay time
    EXPECT_GT (shapedDecay (0.150, p), std::pow (10.0f, -1.5f));
    EXPECT_NEAR (toDb (shapedDecay (0.250, p)), -60.0f, 0.01f);
}

TEST (Voice, AmplitudeEnvelope)
{
    KickParams p; // nominal length 80 + 25 + 100 = 205 ms
    // With no points the gain is 1.
    EXPECT_EQ (ampEnvelopeGain (0.1, p, nullptr, 0), 1.0f);

    const EnvelopePoint single { 0.4f, 0.3f };
    // A single point gives its own y at every time.
    for (double t : { 0.0, 0.01, 0.1, 1.0 })
        EXPECT_EQ (ampEnvelopeGain (t, p, &single, 1), 0.3f);

    // The x axis is logarithmic from 1 ms to the 205 ms length: sqrt(0.001 × 0.205), about 14.3
    // ms, is its midpoint, where the 1→0 ramp gives 0.5.
    const EnvelopePoint ramp[] { { 0.0f, 1.0f }, { 1.0f, 0.0f } };
    EXPECT_EQ (ampEnvelopeGain (0.0005, p, ramp, 2), 1.0f); // the first millisecond is x = 0
    EXPECT_NEAR (ampEnvelopeGain (std::sqrt (0.205) / std::sqrt (1000.0), p, ramp, 2), 0.5f, 1.0e-4f);
    EXPECT_EQ (ampEnvelopeGain (0.205, p, ramp, 2), 0.0f);
    EXPECT_EQ (ampEnvelopeGain (3.0, p, ramp, 2), 0.0f);
}

namespace
{
// A mono sample built in memory, as a loaded kick or top file would be.
std::shared_ptr<KickEngine::SampleData> makeSample (std::vector<float> frames, double rate, float subHz = 0.0f)
{
    // One channel holding the given frames; subHz stays 0 unless passed.
    auto s = std::make_shared<KickEngine::SampleData>();
    s->buffer.setSize (1, static_cast<int> (frames.size()));
    for (size_t i = 0; i < frames.size(); ++i)
        s->buffer.setSample (0, static_cast<int> (i), frames[i]);
    s->sampleRate = rate;
    s->subHz = subHz;
    return s;
}

// Runs a started voice through renderVoice and records its kick and top outputs; a voice that is
// no longer busy records zeros, so indices stay times. Calling run again continues the same voice
// and appends to the same Signals.
struct VoiceRun
{
    KickEngine::Voice voice = startedVoice();
    Signal kick, top;

    void run (const VoiceContext& context, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            float k = 0.0f, t = 0.0f;
            if (voice.isBusy())
                renderVoice (voice, context, k, t);
            kick.push_back (k);
            top.push_back (t);
        }
    }
};
} // namespace

TEST (Voice, KickSampleReplacesTheBodyAndIsReadAtItsOwnRate)
{
    KickParams p;
    p[ParamIndex::tend] = 1000.0f; // hold: the sample plays unchanged
    // At 22050 Hz read at 44100 each frame spans two output samples, and the samples in between
    // are linear midpoints, e.g. 0.5 between 0 and 1.
    const auto sample = makeSample ({ 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.5f, 0.0f, -0.5f, 0.0f }, 22050.0);
    const EnvelopeArray none;
    const VoiceContext context (p, 44100.0, sample.get(), nullptr, none, none);

    VoiceRun r;
    r.run (context, 40);
    // Half rate: every other output sample is interpolated halfway.
    const float expected[] { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.25f, 0.5f };
    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_FLOAT_EQ (r.kick[i], expected[i]) << i;
    // Past the last frame the sample is silent and the body ends once the peak follower falls.
    EXPECT_EQ (r.kick[17], 0.0f);
    EXPECT_TRUE (r.voice.bodyActive);

    // A further second lets the peak follower fall and the body ends.
    r.run (context, 44100);
    EXPECT_FALSE (r.voice.bodyActive);
}

TEST (Voice, KickSampleDecaysWithTheShapedDecay)
{
    KickParams p;
    // Hold 10 ms, then -60 dB at one 100 ms decay time: at 110 ms the constant 0.5 has fallen to
    // 0.5 × 0.001.
    p[ParamIndex::tend] = 10.0f;
    p[ParamIndex::tdecay] = 100.0f;
    p[ParamIndex::vsweep] = 1.0f;
    const auto sample = makeSample (std::vector<float> (44100, 0.5f), 44100.0);
    const EnvelopeArray none;
    const VoiceContext context (p, 44100.0, sample.get(), nullptr, none, none);

    VoiceRun r;
    r.run (context, 44100);
    EXPECT_FLOAT_EQ (r.kick[100], 0.5f);
    EXPECT_NEAR (r.kick[static_cast<size_t> (framesFor (0.110, 44100.0))], 0.5f * 0.001f, 1.0e-6f);
    EXPECT_FALSE (r.voice.bodyActive);
}

TEST (Voice, SubOscillatorFollowsTheSampleEstimateOrEndFrequency)
{
    KickParams p;
    // With subamt 0 and subosc 1, and an all-zero sample, the measured kick is the sub alone.
    p[ParamIndex::subamt] = 0.0f;
    p[ParamIndex::subosc] = 1.0f;
    p[ParamIndex::tend] = 500.0f;
    const EnvelopeArray none;
    const double rate = 48000.0;

    const auto tuned = makeSample ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, rate, 60.0f);
    const auto untuned = makeSample ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, rate, 0.0f);

    // The sub runs at the sample's subHz when it has one (60 Hz), and at the 45 Hz end pitch when
    // subHz is 0 or there is no sample.
    for (auto [sample, hz] : { std::pair { tuned.get(), 60.0 }, std::pair { untuned.get(), 45.0 },
                               std::pair { static_cast<KickEngine::SampleData*> (nullptr), 45.0 } })
    {
        VoiceRun r;
        r.run (VoiceContext (p, rate, sample, nullptr, none, none), framesFor (0.4, rate));
        EXPECT_NEAR (zeroCrossingPitch (r.kick, rate, 0, framesFor (0.4, rate)), hz, 0.2);
        EXPECT_NEAR (peak (r.kick), 0.9f, 0.001f);
    }
}

TEST (Voice, SubOscillatorSwitchedOffAtTheStartStaysOff)
{
    KickParams p;
    p[ParamIndex::subosc] = 0.0f;
    const EnvelopeArray none;
    VoiceRun r;
    // The sub is off when the voice starts, so subActive drops within the first ten samples.
    r.run (VoiceContext (p, 44100.0, nullptr, nullptr, none, none), 10);
    EXPECT_FALSE (r.voice.subActive);

    p[ParamIndex::subosc] = 1.0f;
    p[ParamIndex::subamt] = 0.0f;
    // The settings that give a 0.9 peak sub in the test above leave this voice silent after those
    // ten samples: a sub that was off at the start is not started again later.
    r.run (VoiceContext (p, 44100.0, nullptr, nullptr, none, none), 1000);
    EXPECT_EQ (peak (Signal (r.kick.begin() + 10, r.kick.end())), 0.0f);
}

TEST (Voice, TopLayerAndBodyEndIndependently)
{
    const EnvelopeArray none;
    KickParams p;
    // Four frames read at the same rate: the last frame is never read, and then topPos goes
    // negative while the body goes on.
    const auto shortTop = makeSample ({ 0.25f, 0.5f, 0.75f, 1.0f }, 44100.0);

    VoiceRun r;
    r.run (VoiceContext (p, 44100.0, nullptr, shortTop.get(), none, none), 10);
    EXPECT_EQ (r.top[0], 0.25f);
    EXPECT_EQ (r.top[2], 0.75f);
    EXPECT_EQ (r.top[3], 0.0f); // the last frame is never read
    EXPECT_LT (r.voice.topPos, 0.0);
    EXPECT_TRUE (r.voice.bodyActive);

    // A long top keeps playing after the body has ended.
    KickParams shortBody;
    // A body of 3 + 1 + 10 ms ends well within the 100 ms run, while the one-second top is still
    // playing at 0.1.
    shortBody[ParamIndex::tsweep] = 3.0f;
    shortBody[ParamIndex::tend] = 1.0f;
    shortBody[ParamIndex::tdecay] = 10.0f;
    const auto longTop = makeSample (std::vector<float> (44100, 0.1f), 44100.0);
    VoiceRun l;
    l.run (VoiceContext (shortBody, 44100.0, nullptr, longTop.get(), none, none), 4410);
    EXPECT_FALSE (l.voice.bodyActive);
    EXPECT_GE (l.voice.topPos, 0.0);
    EXPECT_FLOAT_EQ (l.top.back(), 0.1f);
}

TEST (Voice, AmplitudeEnvelopeScalesBodyAndSubButNotTheTop)
{
    KickParams p;
    p[ParamIndex::subosc] = 1.0f;
    EnvelopeArray half;
    const EnvelopePoint point { 0.5f, 0.5f };
    // One point at y 0.5 gives a constant gain of 0.5.
    half.assign (&point, 1);
    const EnvelopeArray none;
    const auto top = makeSample (std::vector<float> (1000, 0.3f), 44100.0);

    VoiceRun plain, shaped;
    plain.run (VoiceContext (p, 44100.0, nullptr, top.get(), none, none), 2000);
    shaped.run (VoiceContext (p, 44100.0, nullptr, top.get(), half, none), 2000);
    // Spot checks every 97th sample: the kick output is exactly halved and the top output is
    // unchanged.
    for (size_t i = 0; i < 2000; i += 97)
    {
        EXPECT_FLOAT_EQ (shaped.kick[i], plain.kick[i] * 0.5f) << i;
        EXPECT_EQ (shaped.top[i], plain.top[i]) << i;
    }
}
