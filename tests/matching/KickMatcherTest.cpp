#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "matching/KickMatcher.h"
#include "matching/MatchSpace.h"
#include "engine/KickVoice.h"
#include "engine/WideVectors.h"

#include <cmath>

// The matcher's search space and the quick properties of a match. How close matches come is
// in KickMatchSlowTest.cpp and the benchmark.
namespace
{
using namespace kickmatch;
using Signal = matchreferences::Signal;

KickParams someKick()
{
    KickParams p;
    p[ParamIndex::fstart] = 900.0f;
    p[ParamIndex::fend] = 48.0f;
    p[ParamIndex::tsweep] = 45.0f;
    p[ParamIndex::vsweep] = 0.4f;
    p[ParamIndex::tend] = 30.0f;
    p[ParamIndex::tdecay] = 250.0f;
    p[ParamIndex::click] = 0.3f;
    p[ParamIndex::tone] = 6000.0f;
    p[ParamIndex::subosc] = 0.5f;
    return p;
}

MatchResult matchOf (const Signal& s, int evaluations)
{
    MatchSettings settings;
    settings.evaluations = evaluations;
    return matchKick (s.data(), static_cast<int> (s.size()), matchreferences::sampleRate, settings);
}

double rms (const Signal& s, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double> (s[n]) * s[n];
    return std::sqrt (sum / static_cast<double> (to - from));
}
} // namespace

TEST (KickMatchSpace, PointsAndSettingsConvertBothWays)
{
    auto driven = someKick();
    driven[ParamIndex::drive] = 0.3f;
    driven[ParamIndex::distmode] = 3.0f;
    auto slow = someKick();
    slow[ParamIndex::fstart] = 60.0f;
    slow[ParamIndex::tsweep] = 1500.0f;
    slow[ParamIndex::vsweep] = 1.0f;

    for (const auto& p : { someKick(), driven, slow })
    {
        const auto back = paramsFor (pointFor (p));
        EXPECT_NEAR (back[ParamIndex::fstart], p[ParamIndex::fstart], p[ParamIndex::fstart] * 1.0e-4f);
        EXPECT_NEAR (back[ParamIndex::fend], p[ParamIndex::fend], p[ParamIndex::fend] * 1.0e-4f);
        EXPECT_NEAR (back[ParamIndex::tsweep], p[ParamIndex::tsweep], p[ParamIndex::tsweep] * 1.0e-4f);
        EXPECT_NEAR (back[ParamIndex::vsweep], p[ParamIndex::vsweep], 1.0e-5f);
        EXPECT_NEAR (back[ParamIndex::tend], p[ParamIndex::tend], p[ParamIndex::tend] * 1.0e-3f);
        EXPECT_NEAR (back[ParamIndex::tdecay], p[ParamIndex::tdecay], p[ParamIndex::tdecay] * 1.0e-4f);
        EXPECT_NEAR (back[ParamIndex::click], p[ParamIndex::click], 1.0e-5f);
        EXPECT_NEAR (back[ParamIndex::tone], p[ParamIndex::tone], p[ParamIndex::tone] * 1.0e-4f);
        EXPECT_NEAR (back[ParamIndex::subosc], p[ParamIndex::subosc], 1.0e-5f);
        EXPECT_NEAR (back[ParamIndex::drive], p[ParamIndex::drive], 1.0e-5f);
        EXPECT_EQ (back.choice (ParamIndex::distmode), p.choice (ParamIndex::distmode));
    }

    // Without distortion the drive is off, whatever the point's drive dimension says.
    auto point = pointFor (someKick());
    EXPECT_EQ (point.distortion, FitPoint::noDistortion);
    point.unit[Fit::drive] = 0.7;
    EXPECT_EQ (paramsFor (point)[ParamIndex::drive], 0.0f);
    point.distortion = 4;
    EXPECT_NEAR (paramsFor (point)[ParamIndex::drive], 0.7f, 1.0e-5f);
    EXPECT_EQ (paramsFor (point).choice (ParamIndex::distmode), 4);

    // Every point is a kick the parameters can hold.
    point.unit.fill (1.0);
    EXPECT_EQ (paramsFor (point)[ParamIndex::fstart], 12000.0f);
    EXPECT_EQ (paramsFor (point)[ParamIndex::tend], 1000.0f);
    point.unit.fill (0.0);
    EXPECT_GE (paramsFor (point)[ParamIndex::fstart], 20.0f);
    EXPECT_EQ (paramsFor (point)[ParamIndex::tend], 1.0f);
}

TEST (KickMatchSpace, WholeSweepCyclesKeepTheBodyInPhaseWithTheSub)
{
    // After the sweep the body and the sub oscillator share the end pitch; the cycles the
    // sweep ran beyond it decide whether they add up or cancel. The search moves whole
    // cycles and the phase apart, so a whole cycle more must leave the tail as it was. A bent
    // sweep, drawn through pitch points, must count its cycles as the engine plays them too.
    for (const double bend : { 0.0, 0.6, 1.0 })
    {
        SCOPED_TRACE (bend);
        FitPoint bent;
        bent.bent = true;
        bent.unit[Fit::sweepBend] = bend;
        const auto base = pointFor (someKick(), &bent);
        EXPECT_NEAR (paramsFor (base)[ParamIndex::fstart], someKick()[ParamIndex::fstart], 0.1f);
        const auto withCycles = [&base] (double extraCycles, double extraPhase)
        {
            auto point = base;
            const double whole = std::floor (fromUnit (Fit::sweepCycles, point.unit[Fit::sweepCycles]));
            point.unit[Fit::sweepCycles] = toUnit (Fit::sweepCycles, whole + extraCycles + 0.5);
            point.unit[Fit::sweepPhase] =
                toUnit (Fit::sweepPhase, fromUnit (Fit::sweepPhase, point.unit[Fit::sweepPhase]) + extraPhase);
            return matchreferences::renderOwn (paramsFor (point), nullptr, {}, pitchEnvelopeFor (point));
        };

        const auto reference = withCycles (0.0, 0.0);
        const auto oneMore = withCycles (1.0, 0.0);
        const auto threeMore = withCycles (3.0, 0.0);
        const auto halfMore = withCycles (0.0, 0.5);
        const size_t from = 4410, to = 13230; // 100 ms to 300 ms: past the sweep, before the decay

        Signal difference (reference.size());
        const auto differenceTo = [&] (const Signal& other)
        {
            for (size_t n = from; n < to; ++n)
                difference[n] = other[n] - reference[n];
            return rms (difference, from, to) / rms (reference, from, to);
        };
        // Drawn in straight pieces, the steepest bend may miss a whole cycle by a fiftieth.
        const double sameTail = bend > 0.0 ? 0.15 : 0.05;
        EXPECT_LT (differenceTo (oneMore), sameTail);
        EXPECT_LT (differenceTo (threeMore), sameTail);
        EXPECT_GT (differenceTo (halfMore), 0.5);
    }
}

TEST (KickMatchSpace, ABentSweepFallsFasterThroughPitchPointsTheScreenKeeps)
{
    // Unbent, the sweep is the engine's own curve: no points. Bent, the points run from the
    // start pitch down toward the end pitch, below the curve all the way, and no more of them
    // than the screen keeps.
    auto point = pointFor (someKick());
    point.unit[Fit::sweepBend] = 0.8;
    EXPECT_TRUE (pitchEnvelopeFor (point).empty()); // a point whose sweep may not bend
    point.bent = true;
    point.unit[Fit::sweepBend] = 0.25; // within the curve's own stretch of the bend
    EXPECT_TRUE (pitchEnvelopeFor (point).empty());

    point.unit[Fit::sweepBend] = 0.8;
    const auto params = paramsFor (point);
    const BodyShape curve (params);
    const auto points = pitchEnvelopeFor (point);
    ASSERT_FALSE (points.empty());
    EXPECT_LE (points.size(), 30u);
    float lastX = 0.0f, lastY = pitchToNorm (params[ParamIndex::fstart]);
    for (const auto p : points)
    {
        EXPECT_GT (p.x, lastX);
        EXPECT_LT (p.x, 1.0f);
        EXPECT_LE (p.y, lastY);
        EXPECT_GE (p.y, pitchToNorm (params[ParamIndex::fend]));
        EXPECT_LT (p.y, pitchToNorm (curve.curvePitchAt (p.x * params[ParamIndex::tsweep] * 0.001)));
        lastX = p.x;
        lastY = p.y;
    }
}

TEST (KickMatcher, NoKickMeansNoSearch)
{
    auto swell = Signal (44100);
    for (size_t n = 0; n < swell.size(); ++n)
        swell[n] = static_cast<float> (n) / 44100.0f * std::sin (static_cast<float> (n) * 0.01f);

    const auto silent = matchOf (Signal (44100, 0.0f), 100);
    EXPECT_EQ (silent.check, KickCheck::silent);
    EXPECT_EQ (silent.evaluations, 0);
    const auto swelling = matchOf (swell, 100);
    EXPECT_EQ (swelling.check, KickCheck::noClearOnset);
    EXPECT_EQ (swelling.evaluations, 0);
}

TEST (KickMatcher, TheSameReferenceGivesTheSameSettings)
{
    const auto reference = matchreferences::renderOther (matchreferences::otherKicks (1)[0]);
    const auto first = matchOf (reference, 700);
    const auto second = matchOf (reference, 700);

    ASSERT_EQ (first.check, KickCheck::kick);
    EXPECT_EQ (first.evaluations, second.evaluations);
    EXPECT_LE (first.evaluations, 700);
    const auto& a = first.params;
    const auto& b = second.params;
    EXPECT_EQ (a.values, b.values);
    EXPECT_EQ (first.score.distance, second.score.distance);
}

// The candidates' render and their band filters run a build of their own on processors with
// wide vectors; a match must come out the same, to the bit, on any processor.
TEST (KickMatcher, WideVectorsGiveTheSameMatch)
{
    widevectors::allow (true);
    if (! widevectors::inUse())
        GTEST_SKIP() << "this processor has no wide vectors";

    const auto reference = matchreferences::renderOther (matchreferences::otherKicks (2)[1]);
    const auto wide = matchOf (reference, 700);
    widevectors::allow (false);
    const auto baseline = matchOf (reference, 700);
    widevectors::allow (true);

    ASSERT_EQ (wide.check, KickCheck::kick);
    EXPECT_EQ (wide.evaluations, baseline.evaluations);
    EXPECT_EQ (wide.params.values, baseline.params.values);
    EXPECT_EQ (wide.score.distance, baseline.score.distance);
    EXPECT_EQ (wide.score.pitch, baseline.score.pitch);
}

TEST (KickMatcher, TheBudgetShrinksWithTheReferencesReachDownToHalf)
{
    struct Case
    {
        double reachSeconds;
        int budget;
    };
    for (const auto& c : { Case { 0.3, 4000 }, Case { fullBudgetReachSeconds, 4000 },
                           Case { 2.0 * fullBudgetReachSeconds, 2000 }, Case { 12.0, 2000 } })
        EXPECT_EQ (budgetFor (4000, c.reachSeconds), c.budget) << c.reachSeconds << " s";
}
