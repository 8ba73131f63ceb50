#include <gtest/gtest.h>

#include "RecordedReferences.h"
#include "matching/FirstHit.h"
#include "matching/KickAnalysis.h"
#include "matching/KickMatcher.h"

#include <cmath>

// References as recordings bring them: a DC offset or hiss around the kick, and sounds that
// are no kick at all.
namespace
{
using namespace kickmatch;
using namespace matchreferences;

constexpr int leadIn = 22050; // half a second before the hit

Signal otherKick()
{
    return renderOther (otherKicks (10)[3]);
}

Signal afterLeadIn (const Signal& kick)
{
    Signal s (static_cast<size_t> (leadIn), 0.0f);
    s.insert (s.end(), kick.begin(), kick.end());
    return s;
}

KickCheck checkOf (const Signal& s)
{
    return checkKick (s.data(), static_cast<int> (s.size()), sampleRate);
}

FirstHit firstHitOf (const Signal& s)
{
    return kickmatch::firstHitOf (s.data(), static_cast<int> (s.size()), sampleRate);
}

} // namespace

TEST (RecordedReference, TheKickIsFoundPastAnOffsetAndHiss)
{
    const auto kick = otherKick();
    const auto late = afterLeadIn (kick);
    struct Case
    {
        const char* name;
        Signal signal;
        int onset; // where it was before the recording added anything
        int tolerance;
    };
    const Case cases[] {
        { "clean, at once", kick, 0, 0 },
        { "clean, after silence", late, leadIn, 0 },
        { "resting 5 % off zero", shifted (late, 0.05f), leadIn, 0 },
        { "resting 5 % below zero, no lead-in", shifted (kick, -0.05f), 0, 0 },
        { "hiss 30 dB down", withHiss (late, -30.0f), leadIn, 40 },
        { "hiss 30 dB down and an offset", shifted (withHiss (late, -30.0f), 0.04f), leadIn, 40 },
        { "hiss 20 dB down", withHiss (late, -20.0f), leadIn, 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto found = findReferenceOnset (c.signal.data(), static_cast<int> (c.signal.size()));
        EXPECT_GE (found.frame, c.onset);
        EXPECT_LE (found.frame, c.onset + c.tolerance);
        EXPECT_EQ (checkOf (c.signal), KickCheck::kick);
    }

    // A clean kick keeps the onset a candidate's analysis finds.
    for (const auto& signal : { kick, late })
        EXPECT_EQ (findReferenceOnset (signal.data(), static_cast<int> (signal.size())).frame,
                   findOnset (signal.data(), static_cast<int> (signal.size())));
}

TEST (RecordedReference, EveryReferenceKickIsAKick)
{
    for (const auto& params : ownSettings (20))
        EXPECT_EQ (checkOf (renderOwn (params)), KickCheck::kick);
    for (const auto& other : otherKicks (10))
        EXPECT_EQ (checkOf (renderOther (other)), KickCheck::kick);

    // One that rings for over five seconds, read in 10 ms hops to its end.
    auto ringing = otherKicks (1)[0];
    ringing.decayMs = 600.0;
    EXPECT_EQ (checkOf (renderOther (ringing)), KickCheck::kick);

    // Long 808s, whose level holds for most of a second after the sweep before it dies away.
    for (auto other : otherKicks (10))
    {
        other.decayMs = 600.0;
        EXPECT_EQ (checkOf (renderOther (other)), KickCheck::kick);
    }
    for (auto params : ownSettings (20))
    {
        params[ParamIndex::tdecay] = parameterTable[ParamIndex::tdecay].end;
        EXPECT_EQ (checkOf (renderOwn (params)), KickCheck::kick)
            << params[ParamIndex::tsweep] << " ms sweep, " << params[ParamIndex::tend] << " ms body";
    }

    // Each is one hit, heard whole.
    for (const auto& params : ownSettings (20))
        EXPECT_FALSE (firstHitOf (renderOwn (params)).cut);
    for (const auto& other : otherKicks (10))
        EXPECT_FALSE (firstHitOf (renderOther (other)).cut);
    EXPECT_FALSE (firstHitOf (withHiss (afterLeadIn (renderOther (ringing)), -30.0f)).cut);
}

TEST (RecordedReference, AKickEndsWhereTheNextHitStarts)
{
    const auto kick = otherKick();
    const auto late = afterLeadIn (kick);
    struct Case
    {
        const char* name;
        Signal signal;
        double end; // seconds after the onset; 0: no cut
    };
    const Case cases[] {
        { "hit again 400 ms on", withHitAfter (kick, kick, 0.4), 0.4 },
        { "hit again 400 ms on, after a lead-in", withHitAfter (late, kick, 0.5 + 0.4), 0.4 },
        { "a loop, a hit every 250 ms", withHitAfter (withHitAfter (kick, kick, 0.25), kick, 0.5), 0.25 },
        { "hit again 6 dB softer", withHitAfter (kick, kick, 0.3, -6.0f), 0.3 },
        { "with hiss 30 dB down", withHiss (withHitAfter (late, kick, 0.5 + 0.4), -30.0f), 0.4 },
        { "a flam: struck again 20 ms on", withHitAfter (kick, kick, 0.02), 0.0 },
        { "a ghost note 20 dB down", withHitAfter (kick, kick, 0.3, -20.0f), 0.0 },
        { "a hit 3 dB louder", withHitAfter (kick, kick, 0.3, 3.0f), 0.3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto hit = firstHitOf (c.signal);
        EXPECT_EQ (hit.cut, c.end > 0.0);
        const double seconds = static_cast<double> (hit.samples.size()) / sampleRate;
        if (hit.cut)
        {
            // The cut may come up to a 10 ms hop early, and never takes in the next hit.
            EXPECT_LE (seconds, c.end);
            EXPECT_GE (seconds, c.end - 0.021);
        }
        EXPECT_EQ (checkOf (c.signal), KickCheck::kick);
    }

    // A soft hit before a far louder one is a lead-in before the kick, not a kick to match.
    const auto softFirst = withHitAfter (withHitAfter (Signal {}, kick, 0.0, -25.0f), kick, 0.3);
    EXPECT_FALSE (firstHitOf (softFirst).cut);
    EXPECT_EQ (checkOf (softFirst), KickCheck::noClearOnset);
}

TEST (RecordedReference, WhatIsNoKickIsRefusedWithItsReason)
{
    struct Case
    {
        const char* name;
        Signal signal;
        KickCheck check;
    };
    const Case cases[] {
        { "a second of 440 Hz", tone (440.0, 1.0), KickCheck::steadyTone },
        { "a second of 60 Hz", tone (60.0, 1.0), KickCheck::steadyTone },
        { "a hi-hat", hiHat (0.3, 40.0), KickCheck::noLowEnd },
        { "an open hi-hat", hiHat (0.8, 200.0), KickCheck::noLowEnd },
        { "a flat burst of noise", noiseBurst (0.5), KickCheck::noDecay },
        { "ten seconds of rumble", rumble (10.0), KickCheck::noDecay },
        { "two seconds of rumble", rumble (2.0), KickCheck::noDecay },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (checkOf (c.signal), c.check);
        MatchSettings settings;
        settings.evaluations = 100;
        const auto match = matchKick (c.signal.data(), static_cast<int> (c.signal.size()), sampleRate, settings);
        EXPECT_EQ (match.check, c.check);
        EXPECT_EQ (match.evaluations, 0);
    }
}

TEST (RecordedReference, AnOffsetChangesNothingInTheMatch)
{
    // The same kick resting off zero is heard as the clean one: the same search, the same score.
    const auto kick = afterLeadIn (otherKick());
    const auto offset = shifted (kick, 0.05f);
    MatchSettings settings;
    settings.evaluations = 600;
    const auto clean = matchKick (kick.data(), static_cast<int> (kick.size()), sampleRate, settings);
    const auto resting = matchKick (offset.data(), static_cast<int> (offset.size()), sampleRate, settings);
    ASSERT_EQ (resting.check, KickCheck::kick);
    EXPECT_NEAR (resting.score.distance, clean.score.distance, 0.2f);
}
