#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "matching/Resampling.h"

#include <cmath>
#include <vector>

// The matcher's ear: band levels over hops, the distance between two kicks, the pitch track
// and what counts as a kick.
namespace
{
using namespace kickmatch;
using Signal = std::vector<float>;

constexpr double rate = 44100.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

Signal sine (double hz, double seconds, double sampleRate = rate, float amplitude = 0.8f, float offset = 0.0f)
{
    Signal s (static_cast<size_t> (seconds * sampleRate));
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = offset + amplitude * static_cast<float> (std::sin (twoPi * hz * static_cast<double> (n) / sampleRate));
    return s;
}

BandLevels levelsOf (const Signal& s, double sampleRate = rate)
{
    BandLevelAnalyser analyser (sampleRate);
    return analyser.measure (s.data(), static_cast<int> (s.size()));
}

int bandNearest (double hz)
{
    int best = 0;
    for (int b = 1; b < numBands; ++b)
        if (std::abs (std::log (bandCentre (b) / hz)) < std::abs (std::log (bandCentre (best) / hz)))
            best = b;
    return best;
}
} // namespace

TEST (KickMatchMeasure, ASteadySineLandsInItsOwnBandAtEveryHop)
{
    // Low bands are filtered at a fraction of the rate, high ones at the full rate: each
    // range must put a sine in its band, at a level that does not ripple with its phase.
    for (const double hz : { 25.0, 50.0, 160.0, 1000.0, 5000.0, 16000.0 })
    {
        SCOPED_TRACE (hz);
        const auto levels = levelsOf (sine (hz, 0.7));
        const int band = bandNearest (hz);
        // The narrowest bands take a few hops to ring up; from the middle on the level holds.
        for (int hop = numHops / 2; hop < numHops; ++hop)
        {
            EXPECT_NEAR (levels.at (band, hop), 0.0f, 0.5f) << "hop " << hop;
            EXPECT_LT (levels.at (band - 1, hop), -6.0f);
            EXPECT_LT (levels.at (band + 1, hop), -6.0f);
            EXPECT_LT (levels.at (band >= 5 ? band - 5 : band + 5, hop), -40.0f);
        }
    }
}

TEST (KickMatchMeasure, HopsFollowTheKickInTime)
{
    // 1 kHz for the first 200 ms, then silence.
    auto s = sine (1000.0, 0.6);
    std::fill (s.begin() + static_cast<std::ptrdiff_t> (0.2 * rate), s.end(), 0.0f);
    const auto levels = levelsOf (s);
    const int band = bandNearest (1000.0);
    EXPECT_NEAR (levels.at (band, 10), 0.0f, 0.5f);
    EXPECT_NEAR (levels.at (band, 19), 0.0f, 0.5f);
    EXPECT_EQ (levels.at (band, 25), floorDb);
    EXPECT_EQ (levels.at (band, numHops - 1), floorDb);
}

TEST (KickMatchMeasure, TheSilenceAfterAKickReadsAsIfItWereWrittenOut)
{
    // The analysis stops filtering once a kick has ended and its filters have rung down; every
    // cell must be what filtering the silence through would give, to the bit.
    BandLevelAnalyser analyser (rate);
    for (const auto& kick : { matchreferences::renderOther (matchreferences::otherKicks (2)[1]), sine (45.0, 0.25) })
    {
        auto written = kick;
        written.resize (static_cast<size_t> (analyser.getFramesNeeded()), 0.0f);
        const auto ended = analyser.measure (kick.data(), static_cast<int> (kick.size()));
        const auto whole = analyser.measure (written.data(), static_cast<int> (written.size()));
        for (size_t i = 0; i < whole.db.size(); ++i)
            ASSERT_EQ (ended.db[i], whole.db[i]) << "band " << i / numLevelHops << ", hop " << i % numLevelHops;
    }
}

TEST (KickMatchMeasure, LevelsAreRelativeToTheKicksLoudestCell)
{
    const auto kick = matchreferences::renderOther (matchreferences::otherKicks (1)[0]);
    auto quieter = kick;
    for (auto& s : quieter)
        s *= 0.05f;
    const auto a = levelsOf (kick), b = levelsOf (quieter);
    EXPECT_EQ (*std::max_element (a.db.begin(), a.db.end()), 0.0f);
    EXPECT_LT (levelDistance (a, b), 0.01f);
}

TEST (KickMatchMeasure, AKickAtAnotherRateIsHeardAtTheCandidatesRate)
{
    // Without click and saturation, whose noise and harmonics differ between the rates,
    // the kick is the same at both.
    auto settings = matchreferences::otherKicks (1)[0];
    settings.clickLevel = 0.0;
    settings.saturation = 0.01;
    const auto at44 = matchreferences::renderOther (settings, 44100.0);
    for (const double otherRate : { 48000.0, 96000.0, 22050.0 })
    {
        SCOPED_TRACE (otherRate);
        const auto other = matchreferences::renderOther (settings, otherRate);
        const auto resampled = resample (other.data(), static_cast<int> (other.size()), otherRate, 44100.0);
        EXPECT_NEAR (static_cast<double> (resampled.size()), static_cast<double> (other.size()) * 44100.0 / otherRate,
                     1.0);
        KickAnalyser analyser (44100.0);
        const auto wanted = analyser.analyse (at44.data(), static_cast<int> (at44.size()));
        const auto heard = analyser.analyse (resampled.data(), static_cast<int> (resampled.size()));
        EXPECT_LT (levelDistance (wanted.levels, heard.levels), 0.3f);
    }
}

TEST (KickMatchMeasure, DistanceIsTheMeanOverCellsWhereEitherKickSounds)
{
    BandLevels silent;
    silent.db.fill (floorDb);

    auto a = silent, b = silent;
    for (int hop = 0; hop < 10; ++hop)
    {
        a.db[static_cast<size_t> (3 * numHops + hop)] = 0.0f;
        b.db[static_cast<size_t> (3 * numHops + hop)] = -6.0f;
    }
    EXPECT_FLOAT_EQ (levelDistance (a, b), 6.0f);
    EXPECT_FLOAT_EQ (levelDistance (b, a), 6.0f);
    EXPECT_FLOAT_EQ (levelDistance (a, a), 0.0f);

    // Sound where the other kick is silent counts in full, over the cells of both.
    auto longer = a;
    for (int hop = 10; hop < 20; ++hop)
        longer.db[static_cast<size_t> (3 * numHops + hop)] = -20.0f;
    EXPECT_FLOAT_EQ (levelDistance (a, longer), 20.0f);
}

TEST (KickMatchMeasure, PitchTrackReadsPeriodsWhateverTheOffset)
{
    for (const float offset : { 0.0f, 0.3f })
    {
        SCOPED_TRACE (offset);
        const auto tone = sine (55.0, 0.7, rate, 0.5f, offset);
        const auto track = trackPitch (tone.data(), static_cast<int> (tone.size()), rate);
        // The high-pass that removes the offset settles within a few periods.
        for (size_t hop = 20; hop < track.hz.size(); ++hop)
            EXPECT_NEAR (track.hz[hop], 55.0f, 0.05f) << "hop " << hop;
    }
}

TEST (KickMatchMeasure, SettledPitchIsWhereASweepEnds)
{
    KickParams params;
    params[ParamIndex::fstart] = 800.0f;
    params[ParamIndex::fend] = 47.0f;
    params[ParamIndex::tsweep] = 60.0f;
    params[ParamIndex::tend] = 150.0f;
    params[ParamIndex::tdecay] = 400.0f;
    const auto kick = matchreferences::renderOwn (params);
    KickAnalyser analyser (rate);
    const auto sound = analyser.analyse (kick.data(), static_cast<int> (kick.size()));

    EXPECT_NEAR (sound.settledPitch, 47.0f, 0.05f);
    EXPECT_FALSE (sound.settled[5]) << "still sweeping";
    EXPECT_TRUE (sound.settled[40]);
}

TEST (KickMatchMeasure, SettledPitchHoldsWhereZeroCrossingsMultiply)
{
    // A folded tone, as the foldback distortion makes it: several zero crossings in each
    // period, but the period is the tone's.
    constexpr double hz = 47.3;
    Signal folded (static_cast<size_t> (0.7 * rate));
    for (size_t n = 0; n < folded.size(); ++n)
        folded[n] = static_cast<float> (0.8 * std::sin (5.0 * std::sin (twoPi * hz * static_cast<double> (n) / rate)));

    HopSet tail {};
    for (size_t h = 20; h < 35; ++h)
        tail[h] = true;
    const auto track = trackPitch (folded.data(), static_cast<int> (folded.size()), rate);
    EXPECT_GT (track.hz[25], 2.0f * hz) << "the crossings mislead";
    EXPECT_NEAR (periodPitch (folded.data(), static_cast<int> (folded.size()), rate, tail), hz, 0.001 * hz);

    HopSet tooShort {};
    tooShort[25] = true;
    EXPECT_EQ (periodPitch (folded.data(), static_cast<int> (folded.size()), rate, tooShort), 0.0f)
        << "10 ms hold no two periods";
}

TEST (KickMatchMeasure, KnowsAKickFromWhatIsNone)
{
    const auto kick = matchreferences::renderOther (matchreferences::otherKicks (1)[0]);
    const auto checkOf = [] (const Signal& s) { return checkKick (s.data(), static_cast<int> (s.size()), rate); };

    EXPECT_EQ (checkOf (kick), KickCheck::kick);

    Signal late (static_cast<size_t> (rate), 0.0f); // silence before the kick is fine
    late.insert (late.end(), kick.begin(), kick.end());
    EXPECT_EQ (checkOf (late), KickCheck::kick);
    EXPECT_EQ (findOnset (late.data(), static_cast<int> (late.size())), static_cast<int> (rate));

    EXPECT_EQ (checkOf (Signal (44100, 0.0f)), KickCheck::silent);
    EXPECT_EQ (checkOf (Signal (44100, 1.0e-7f)), KickCheck::silent);

    // A second of noise 30 dB down before the hit: the onset is the hit's, above the noise.
    juce::Random random (1);
    Signal noisy;
    for (int n = 0; n < 44100; ++n)
        noisy.push_back (0.03f * (random.nextFloat() * 2.0f - 1.0f));
    noisy.insert (noisy.end(), kick.begin(), kick.end());
    EXPECT_EQ (checkOf (noisy), KickCheck::kick);
    const auto noisyOnset = findReferenceOnset (noisy.data(), static_cast<int> (noisy.size())).frame;
    EXPECT_GE (noisyOnset, 44100);
    EXPECT_LE (noisyOnset, 44100 + 40);

    // A tone that swells in over a second.
    auto swell = sine (60.0, 1.5);
    for (size_t n = 0; n < swell.size(); ++n)
        swell[n] *= std::min (1.0f, static_cast<float> (n) / 44100.0f);
    EXPECT_EQ (checkOf (swell), KickCheck::noClearOnset);
}
