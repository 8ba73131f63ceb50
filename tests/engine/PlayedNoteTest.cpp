#include <gtest/gtest.h>

#include "KickMeasures.h"
#include "engine/KickVoice.h"

#include <cmath>

// What the played note does to the kick: its velocity sets the level when velocity
// sensitivity is up, its key the pitches when key tracking is on; note 36 at full velocity
// plays the sound as set.
using namespace kicktest;

namespace
{
constexpr double rate = 44100.0;

std::shared_ptr<const KickEngine::SampleData> sineSample (double hz, double seconds)
{
    auto sample = std::make_shared<KickEngine::SampleData>();
    const int frames = framesFor (seconds, rate);
    sample->buffer.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        sample->buffer.setSample (
            0, i, static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate)));
    sample->sampleRate = rate;
    sample->pitchHz = static_cast<float> (hz);
    return sample;
}

// A kick that holds its end pitch at full level for a second, quiet enough to stay linear.
KickParams heldKick (float endHz)
{
    KickParams p;
    p[ParamIndex::fend] = endHz;
    p[ParamIndex::tsweep] = 40.0f;
    p[ParamIndex::tend] = 1000.0f;
    p[ParamIndex::tdecay] = 500.0f;
    p[ParamIndex::click] = 0.0f;
    p[ParamIndex::volume] = -12.0f;
    return p;
}

Signal play (const KickParams& p, int note, float velocity, double seconds = 1.0,
             std::shared_ptr<const KickEngine::SampleData> kickSample = {},
             std::shared_ptr<const KickEngine::SampleData> topSample = {})
{
    return render (p, rate, 0, framesFor (seconds, rate), 512, note, velocity, std::move (kickSample),
                   std::move (topSample));
}
} // namespace

TEST (PlayedNote, VelocityScalesTheWholeKickAlongItsCurve)
{
    // Click, sub and a top layer included: the whole kick scales, before the output chain.
    auto p = heldKick (50.0f);
    p[ParamIndex::click] = 0.6f;
    p[ParamIndex::subosc] = 0.5f;
    const auto top = sineSample (3000.0, 0.05);
    const auto full = play (p, 36, 1.0f, 0.5, {}, top);

    for (const float sensitivity : { 1.0f, 0.5f })
    {
        p[ParamIndex::velsens] = sensitivity;
        for (const int velocity : { 1, 16, 40, 64, 100, 127 })
        {
            const float v = static_cast<float> (velocity) / 127.0f;
            const auto hit = play (p, 36, v, 0.5, {}, top);
            const float expectedDb = sensitivity * toDb (v);
            EXPECT_NEAR (toDb (peak (hit)) - toDb (peak (full)), expectedDb, 0.1f)
                << "velocity " << velocity << " at " << sensitivity;
        }
    }
    p[ParamIndex::velsens] = 1.0f;
    EXPECT_NEAR (toDb (peak (play (p, 36, 64.0f / 127.0f, 0.5, {}, top))) - toDb (peak (full)), -6.0f, 0.1f);

    // At 0 the level is the same whatever the velocity, to the bit.
    p[ParamIndex::velsens] = 0.0f;
    EXPECT_EQ (play (p, 36, 10.0f / 127.0f, 0.5, {}, top), full);
}

TEST (PlayedNote, KeyTrackingTransposesTheEndPitchByTheNote)
{
    auto p = heldKick (50.0f);
    const auto settledPitch = [&p] (int note)
    {
        const auto kick = play (p, note, 1.0f);
        return zeroCrossingPitch (kick, rate, framesFor (0.3, rate), framesFor (0.95, rate));
    };

    // Off, the note only picks the voice.
    EXPECT_EQ (play (p, 48, 1.0f), play (p, 36, 1.0f));

    p.setOn (ParamIndex::keytrack, true);
    EXPECT_EQ (play (p, 36, 1.0f), play (heldKick (50.0f), 36, 1.0f)) << "note 36 plays the sound as set";
    for (const int note : { 24, 36, 48, 60 })
    {
        const double expected = 50.0 * std::exp2 ((note - 36) / 12.0);
        EXPECT_NEAR (settledPitch (note), expected, expected * 0.005) << "note " << note;
    }

    // The sub oscillator follows the end pitch.
    p[ParamIndex::subamt] = 0.0f;
    p[ParamIndex::subosc] = 1.0f;
    EXPECT_NEAR (settledPitch (48), 100.0, 0.5);
}

TEST (PlayedNote, TransposedPitchesStayInsideTheirRanges)
{
    KickParams p;
    p[ParamIndex::fstart] = 8000.0f;
    p[ParamIndex::fend] = 150.0f;
    const struct
    {
        int note;
        float fstart, fend;
    } cases[] {
        { 36, 8000.0f, 150.0f },
        { 48, 12000.0f, 200.0f },
        { 24, 4000.0f, 75.0f },
        { 0, 1000.0f, 20.0f },
    };
    for (const auto& c : cases)
    {
        const BodyShape shape (p, keyTrackRatio (c.note));
        EXPECT_FLOAT_EQ (shape.fstart, c.fstart) << "note " << c.note;
        EXPECT_FLOAT_EQ (shape.fend, c.fend) << "note " << c.note;
    }

    // The pitch envelope moves with the sweep and stops at the scale's ends.
    const EnvelopePoint top[] { { 0.5f, 1.0f } };
    EXPECT_FLOAT_EQ (BodyShape (p, 2.0f).pitchAt (0.5 * BodyShape (p).sweep, top, 1), 12000.0f);
    const EnvelopePoint middle[] { { 0.5f, 0.5f } };
    EXPECT_NEAR (BodyShape (p, 2.0f).pitchAt (0.5 * BodyShape (p).sweep, middle, 1),
                 2.0f * BodyShape (p).pitchAt (0.5 * BodyShape (p).sweep, middle, 1), 1.0f);
}

TEST (PlayedNote, AKickSampleAnOctaveUpPlaysInHalfTheTime)
{
    auto p = heldKick (50.0f);
    p.setOn (ParamIndex::keytrack, true);
    const auto sample = sineSample (100.0, 0.2);

    const auto asSet = play (p, 36, 1.0f, 0.4, sample);
    const auto octaveUp = play (p, 48, 1.0f, 0.4, sample);
    EXPECT_NEAR (zeroCrossingPitch (asSet, rate, framesFor (0.02, rate), framesFor (0.18, rate)), 100.0, 0.5);
    EXPECT_NEAR (zeroCrossingPitch (octaveUp, rate, framesFor (0.01, rate), framesFor (0.09, rate)), 200.0, 1.0);

    // The sample ends at 100 ms instead of 200.
    EXPECT_GT (peak (asSet, framesFor (0.15, rate), framesFor (0.19, rate)), 0.05f);
    EXPECT_GT (peak (octaveUp, framesFor (0.07, rate), framesFor (0.095, rate)), 0.05f);
    EXPECT_LT (peak (octaveUp, framesFor (0.12, rate), framesFor (0.19, rate)), 0.01f);
}
