#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "matching/KickAnalysis.h"
#include "matching/KickMatcher.h"

#include <cmath>
#include <functional>

// References as recordings bring them: a DC offset or hiss around the kick, and sounds that
// are no kick at all.
namespace
{
using namespace kickmatch;
using Signal = matchreferences::Signal;

constexpr double rate = matchreferences::sampleRate;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
constexpr int leadIn = 22050; // half a second before the hit

Signal otherKick()
{
    return matchreferences::renderOther (matchreferences::otherKicks (10)[3]);
}

Signal afterLeadIn (const Signal& kick)
{
    Signal s (static_cast<size_t> (leadIn), 0.0f);
    s.insert (s.end(), kick.begin(), kick.end());
    return s;
}

// White noise `db` below the kick's peak (RMS against peak), over the whole file.
Signal withHiss (Signal s, float db)
{
    juce::Random random (7);
    const float amplitude = 0.95f * std::pow (10.0f, db / 20.0f) * std::sqrt (3.0f);
    for (auto& sample : s)
        sample += amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return s;
}

Signal shifted (Signal s, float dc)
{
    for (auto& sample : s)
        sample += dc;
    return s;
}

// Noise through `filter`, its level shaped by `envelope` (of seconds).
Signal noiseBurst (double seconds, const std::function<float (double)>& envelope, bool highOnly)
{
    juce::Random random (3);
    Signal s (static_cast<size_t> (seconds * rate));
    float previous = 0.0f;
    for (size_t n = 0; n < s.size(); ++n)
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        // A hi-hat: differences of differences of noise, a 12 dB/octave rise that leaves next
        // to nothing below 2 kHz.
        const float value = highOnly ? white - previous : white;
        previous = white;
        s[n] = 0.9f * value * envelope (static_cast<double> (n) / rate);
    }
    if (highOnly)
        for (size_t n = s.size() - 1; n > 0; --n)
            s[n] -= s[n - 1];
    return s;
}

Signal tone (double hz, double seconds)
{
    Signal s (static_cast<size_t> (seconds * rate));
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = 0.8f * static_cast<float> (std::sin (twoPi * hz * static_cast<double> (n) / rate));
    return s;
}

KickCheck checkOf (const Signal& s)
{
    return checkKick (s.data(), static_cast<int> (s.size()), rate);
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
    for (const auto& params : matchreferences::ownSettings (20))
        EXPECT_EQ (checkOf (matchreferences::renderOwn (params)), KickCheck::kick);
    for (const auto& other : matchreferences::otherKicks (10))
        EXPECT_EQ (checkOf (matchreferences::renderOther (other)), KickCheck::kick);
}

TEST (RecordedReference, WhatIsNoKickIsRefusedWithItsReason)
{
    const auto decaying = [] (double ms)
    { return [ms] (double t) { return static_cast<float> (std::exp (-t * 1000.0 / ms)); }; };
    const auto flat = [] (double) { return 1.0f; };
    struct Case
    {
        const char* name;
        Signal signal;
        KickCheck check;
    };
    const Case cases[] {
        { "a second of 440 Hz", tone (440.0, 1.0), KickCheck::steadyTone },
        { "a second of 60 Hz", tone (60.0, 1.0), KickCheck::steadyTone },
        { "a hi-hat", noiseBurst (0.3, decaying (40.0), true), KickCheck::noLowEnd },
        { "an open hi-hat", noiseBurst (0.8, decaying (200.0), true), KickCheck::noLowEnd },
        { "a flat burst of noise", noiseBurst (0.5, flat, false), KickCheck::noDecay },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (checkOf (c.signal), c.check);
        MatchSettings settings;
        settings.evaluations = 100;
        const auto match = matchKick (c.signal.data(), static_cast<int> (c.signal.size()), rate, settings);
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
    const auto clean = matchKick (kick.data(), static_cast<int> (kick.size()), rate, settings);
    const auto resting = matchKick (offset.data(), static_cast<int> (offset.size()), rate, settings);
    ASSERT_EQ (resting.check, KickCheck::kick);
    EXPECT_NEAR (resting.score.distance, clean.score.distance, 0.2f);
}
