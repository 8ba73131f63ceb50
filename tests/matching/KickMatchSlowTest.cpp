#include <gtest/gtest.h>

#include "RecordedReferences.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "matching/KickMatcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Whole matches at the full budget, some seconds each: the suite name ends in "Slow", which
// gives these tests the CTest label "slow" (see tests/CMakeLists.txt).
namespace
{
using namespace kickmatch;
using Signal = matchreferences::Signal;

// How close the matched kick, rendered as its preset plays it (with its envelopes),
// sounds to the reference.
float distanceOf (const Signal& reference, const KickParams& matched,
                  const std::vector<EnvelopePoint>& ampEnvelope = {},
                  const std::vector<EnvelopePoint>& pitchEnvelope = {})
{
    KickAnalyser analyser (matchreferences::sampleRate);
    const auto wanted = analyser.analyse (reference.data(), static_cast<int> (reference.size()));
    const auto played = matchreferences::renderOwn (matched, nullptr, ampEnvelope, pitchEnvelope);
    return levelDistance (wanted.levels, analyser.analyse (played.data(), static_cast<int> (played.size())).levels);
}

MatchResult matchOf (const Signal& reference)
{
    return matchKick (reference.data(), static_cast<int> (reference.size()), matchreferences::sampleRate);
}
} // namespace

TEST (KickMatchSlow, OwnKicksMatchThemselves)
{
    const auto all = matchreferences::ownSettings (20);
    std::vector<float> distances;
    for (const size_t index : { 0u, 5u, 10u, 15u })
    {
        SCOPED_TRACE (index);
        const auto& truth = all[index];
        const auto reference = matchreferences::renderOwn (truth);
        const auto match = matchOf (reference);
        ASSERT_EQ (match.check, KickCheck::kick);

        const float distance = distanceOf (reference, match.params, match.ampEnvelope, match.pitchEnvelope);
        EXPECT_NEAR (distance, match.score.distance, 0.01f) << "the score is the distance of the kick it saves";
        EXPECT_LE (distance, 4.0f);
        distances.push_back (distance);

        const auto& found = match.params;
        EXPECT_NEAR (found[ParamIndex::fend], truth[ParamIndex::fend], 0.02f * truth[ParamIndex::fend]);
        EXPECT_NEAR (found[ParamIndex::tsweep] + found[ParamIndex::tend],
                     truth[ParamIndex::tsweep] + truth[ParamIndex::tend],
                     0.25f * (truth[ParamIndex::tsweep] + truth[ParamIndex::tend]))
            << "the body ends when the reference's does";
        EXPECT_NEAR (found[ParamIndex::tdecay], truth[ParamIndex::tdecay], 0.25f * truth[ParamIndex::tdecay]);
        if (truth[ParamIndex::tend] >= 60.0f)
        {
            EXPECT_TRUE (match.ampEnvelope.empty()) << "a kick that holds its level needs no knee";
        }
    }
    std::nth_element (distances.begin(), distances.begin() + 2, distances.end());
    EXPECT_LE (distances[2], 2.0f) << "median";
}

TEST (KickMatchSlow, AnotherSynthesisComesClose)
{
    const auto reference = matchreferences::renderOther (matchreferences::otherKicks (10)[3]);
    const auto match = matchOf (reference);
    ASSERT_EQ (match.check, KickCheck::kick);
    EXPECT_FALSE (match.ampEnvelope.empty()) << "its level falls from the first cycle, as only a knee makes it";
    const float distance = distanceOf (reference, match.params, match.ampEnvelope, match.pitchEnvelope);
    EXPECT_LE (distance, 3.0f);

    // Far closer than the instrument's default kick.
    EXPECT_LT (distance, 0.5f * distanceOf (reference, KickParams {}));
}

namespace
{
// The level of a signal around `seconds` (50 ms of it), in dB relative to its loudest 50 ms.
float levelAt (const Signal& s, double seconds)
{
    const auto window = static_cast<size_t> (0.05 * matchreferences::sampleRate);
    const auto levelFrom = [&] (size_t from)
    {
        double sum = 0.0;
        for (size_t n = from; n < std::min (from + window, s.size()); ++n)
            sum += static_cast<double> (s[n]) * s[n];
        return 10.0 * std::log10 (sum / static_cast<double> (window) + 1.0e-30);
    };
    double loudest = -1000.0;
    for (size_t from = 0; from + window <= s.size(); from += window / 2)
        loudest = std::max (loudest, levelFrom (from));
    const auto at = static_cast<size_t> ((seconds - 0.025) * matchreferences::sampleRate);
    return static_cast<float> (levelFrom (at) - loudest);
}
} // namespace

TEST (KickMatchSlow, ALongTailIsMatchedWhole)
{
    // A 55 Hz kick whose level falls 30 dB over its first 1.5 s and rings on for seconds: the
    // match must fall as it does, not ring longer.
    auto settings = matchreferences::otherKicks (10)[3];
    settings.endHz = 55.0;
    settings.decayMs = 450.0;
    const auto reference = matchreferences::renderOther (settings);
    const auto match = matchOf (reference);
    ASSERT_EQ (match.check, KickCheck::kick);
    const auto played = matchreferences::renderOwn (match.params, nullptr, match.ampEnvelope, match.pitchEnvelope);
    for (const double seconds : { 1.0, 1.2 })
    {
        SCOPED_TRACE (seconds);
        EXPECT_NEAR (levelAt (played, seconds), levelAt (reference, seconds), 3.0f);
    }
}

// A kick ringing for seconds gets half the candidates, so its match takes about as long as a
// shorter kick's, and the progress shown counts against that share.
TEST (KickMatchSlow, ALongReferenceIsMatchedWithinItsShareOfTheBudget)
{
    auto ringing = matchreferences::otherKicks (1)[0];
    ringing.decayMs = 450.0;
    const auto reference = matchreferences::renderOther (ringing);
    MatchControl control;
    MatchSettings settings;
    settings.evaluations = 1600; // well above the 500 or so that the first moves take
    settings.control = &control;
    const auto match =
        matchKick (reference.data(), static_cast<int> (reference.size()), matchreferences::sampleRate, settings);

    ASSERT_EQ (match.check, KickCheck::kick);
    EXPECT_EQ (control.budget.load(), 800);
    EXPECT_LE (match.evaluations, 800);
    EXPECT_GT (match.evaluations, 600);
    EXPECT_GT (control.progress(), 0.75f) << "counted against the share, not the settings' budget";
}

// A loop, or a take of several hits: the kick is the first hit, up to the next. Heard as its
// tail, the next hit would ask for a kick that rings far longer.
TEST (KickMatchSlow, AKickHitAgainIsMatchedUpToTheNextHit)
{
    // A kick whose match comes out close from any seed of the search, so that what this
    // shows is the cut, not the luck of one path.
    auto truth = matchreferences::ownSettings (20)[0];
    truth[ParamIndex::tdecay] = 150.0f;
    const auto kick = matchreferences::renderOwn (truth);
    const auto match = matchOf (matchreferences::withHitAfter (kick, kick, 0.35));
    ASSERT_EQ (match.check, KickCheck::kick);
    EXPECT_GT (match.firstHitSeconds, 0.32);
    EXPECT_LE (match.firstHitSeconds, 0.35);
    const auto& found = match.params;
    EXPECT_NEAR (found[ParamIndex::fend], truth[ParamIndex::fend], 0.02f * truth[ParamIndex::fend]);
    EXPECT_NEAR (found[ParamIndex::tdecay], truth[ParamIndex::tdecay], 0.25f * truth[ParamIndex::tdecay]);
    EXPECT_LT (distanceOf (kick, found), 2.0f) << "as close to the kick alone, heard whole";
}
