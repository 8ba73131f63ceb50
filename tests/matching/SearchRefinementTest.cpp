#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "engine/EqualsExactly.h"
#include "matching/LevelRefinement.h"
#include "matching/ParallelScorer.h"
#include "matching/SearchMoves.h"

#include <cmath>

// The search's ways of closing in on a kick: a phase that turns on past a whole cycle, a body
// end that stays where it still means something, a knee in the level where it is searched,
// and the refinement of the levels.
namespace
{
using namespace kickmatch;

KickParams drivenKick()
{
    KickParams p;
    p[ParamIndex::fstart] = 1200.0f;
    p[ParamIndex::fend] = 52.0f;
    p[ParamIndex::tsweep] = 60.0f;
    p[ParamIndex::vsweep] = 0.35f;
    p[ParamIndex::tend] = 25.0f;
    p[ParamIndex::tdecay] = 220.0f;
    p[ParamIndex::click] = 0.3f;
    p[ParamIndex::tone] = 5000.0f;
    p[ParamIndex::subosc] = 0.4f;
    p[ParamIndex::drive] = 0.3f;
    p[ParamIndex::distmode] = 0.0f;
    return p;
}

// A reference, heard as the matcher hears one, and a scorer against it.
struct Reference
{
    explicit Reference (const KickParams& params)
    {
        const auto kick = matchreferences::renderOwn (params);
        KickAnalyser analyser (matchreferences::sampleRate);
        sound = analyser.analyse (kick.data(), static_cast<int> (kick.size()));
        scorer = std::make_unique<ParallelScorer> (sound, 2);
    }

    SearchStep at (const FitPoint& point) const
    {
        std::vector<Score> scores;
        scorer->score ({ point }, scores);
        return { point, scores.front() };
    }

    EvolutionSearch::EvaluateAll evaluate() const
    {
        return [this] (const std::vector<FitPoint>& points, std::vector<Score>& scores)
        { scorer->score (points, scores); };
    }

    KickSound sound;
    std::unique_ptr<ParallelScorer> scorer;
};

// The point with its sweep running `cycles` beyond the end pitch, as `whole` cycles and a phase.
FitPoint withCycles (FitPoint point, double whole, double phase)
{
    point.unit[Fit::sweepCycles] = toUnit (Fit::sweepCycles, whole + 0.5);
    point.unit[Fit::sweepPhase] = toUnit (Fit::sweepPhase, phase);
    return point;
}
} // namespace

TEST (KickMatchSpace, AKneeFallsEvenlyInDbToItsGainAndStaysThere)
{
    auto point = pointFor (drivenKick());
    EXPECT_TRUE (ampEnvelopeFor (point).empty()) << "no knee, no envelope";

    constexpr double kneeMs = 50.0, kneeDb = -12.0;
    point.knee = true;
    point.unit[Fit::kneeTime] = toUnit (Fit::kneeTime, kneeMs);
    point.unit[Fit::kneeGain] = toUnit (Fit::kneeGain, kneeDb);
    const auto envelope = ampEnvelopeFor (point);
    ASSERT_GE (envelope.size(), 3u);
    EXPECT_EQ (envelope.front(), (EnvelopePoint { 0.0f, 1.0f }));
    EXPECT_FLOAT_EQ (envelope.back().x, 1.0f);
    const double length = 60.0 + 25.0 + 220.0; // tsweep + tend + tdecay: the envelope's time axis
    for (size_t i = 1; i < envelope.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_GT (envelope[i].x, envelope[i - 1].x);
        const double ms = std::pow (length, static_cast<double> (envelope[i].x));
        EXPECT_NEAR (20.0 * std::log10 (envelope[i].y), kneeDb * std::min (ms / kneeMs, 1.0), 0.01);
    }

    // Played, the kick is the knee's gain quieter once past it, body and sub alike.
    const auto plain = matchreferences::renderOwn (paramsFor (point));
    const auto kneed = matchreferences::renderOwn (paramsFor (point), nullptr, envelope);
    const auto rms = [] (const matchreferences::Signal& s)
    {
        const auto from = static_cast<size_t> (0.2 * matchreferences::sampleRate);
        const auto to = static_cast<size_t> (0.3 * matchreferences::sampleRate);
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += static_cast<double> (s[i]) * s[i];
        return std::sqrt (sum / static_cast<double> (to - from));
    };
    EXPECT_NEAR (20.0 * std::log10 (rms (kneed) / rms (plain)), kneeDb, 0.1);
}

TEST (KickEvolutionSearch, SearchesTheKneeOnlyForAPointWithOne)
{
    const Reference reference (drivenKick());
    auto from = pointFor (drivenKick());
    from.unit[Fit::tdecay] += 0.1;
    from.unit[Fit::kneeTime] = 0.3;
    from.unit[Fit::kneeGain] = 0.9;
    for (const bool knee : { false, true })
    {
        SCOPED_TRACE (knee);
        from.knee = knee;
        EvolutionSearch::Steps steps {};
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] = fitDimensions[i].step;
        EvolutionSearch search (reference.at (from), steps, 1.0);
        juce::Random random (7);
        search.run (reference.evaluate(), 120, random);
        const auto& best = search.getBest();
        EXPECT_LT (best.score.total(), reference.at (from).score.total());
        EXPECT_EQ (best.point.knee, knee);
        const bool kneeMoved = ! equalsExactly (best.point.unit[Fit::kneeTime], 0.3) ||
                               ! equalsExactly (best.point.unit[Fit::kneeGain], 0.9);
        EXPECT_EQ (kneeMoved, knee);
    }
}

TEST (KickMatchSpace, ThePhaseRunsOnIntoTheNeighbouringWholeCycles)
{
    const auto point = pointFor (drivenKick());
    for (const double whole : { 3.0, 12.0 })
    {
        const auto past = paramsFor (withCycles (point, whole, 1.3));
        const auto next = paramsFor (withCycles (point, whole + 1.0, 0.3));
        const auto before = paramsFor (withCycles (point, whole, -0.4));
        const auto previous = paramsFor (withCycles (point, whole - 1.0, 0.6));
        EXPECT_NEAR (past[ParamIndex::fstart], next[ParamIndex::fstart], next[ParamIndex::fstart] * 1.0e-5f);
        EXPECT_NEAR (before[ParamIndex::fstart], previous[ParamIndex::fstart], previous[ParamIndex::fstart] * 1.0e-5f);
    }
}

TEST (KickMatchSpace, ABodyEndingBeforeItsSweepIsLiftedToWhereItEndsJustAfter)
{
    auto point = pointFor (drivenKick());
    point.unit[Fit::bodyEnd] = toUnit (Fit::bodyEnd, 10.0); // the sweep runs 60 ms
    const auto before = paramsFor (point);
    keepBodyEndPastSweep (point.unit);

    // The same kick, its hold at the shortest, but now any later end lengthens the hold.
    EXPECT_EQ (paramsFor (point).values, before.values);
    EXPECT_EQ (before[ParamIndex::tend], 1.0f);
    point.unit[Fit::bodyEnd] += 0.01;
    EXPECT_GT (paramsFor (point)[ParamIndex::tend], 1.0f);

    // A body that ends after its sweep stays as it is.
    auto later = pointFor (drivenKick());
    const auto unit = later.unit;
    keepBodyEndPastSweep (later.unit);
    EXPECT_EQ (later.unit, unit);
}

TEST (KickSearchMoves, APhaseScanTurnsEitherWayPastAWholeCycle)
{
    // The reference's sweep runs 7.875 cycles; the search rests a little past it, at 8.0, or a
    // little short of it, at 7.75, where turning the phase on within its own cycle cannot
    // reach it.
    const auto truth = pointFor (drivenKick());
    const auto reference = withCycles (truth, 7.0, 0.875);
    const Reference heard (paramsFor (reference));
    for (const auto& from : { withCycles (truth, 8.0, 0.0), withCycles (truth, 7.0, 0.75) })
    {
        const auto start = heard.at (from);
        const auto turned = scanSweepPhase (start, heard.evaluate());
        EXPECT_GT (start.score.total(), 1.0f);
        EXPECT_LT (turned.score.total(), 0.05f);
        EXPECT_NEAR (paramsFor (turned.point)[ParamIndex::fstart], paramsFor (reference)[ParamIndex::fstart], 0.5f);
    }
}

TEST (KickSearchMoves, TheScansOfOneSettingAtATimeSetTheSynthesisRightAndLeaveTheEq)
{
    // The first guess has no drive and too long a decay. Undriven, the kick is duller than
    // the driven reference, which the shelves could partly make up for.
    const auto truth = pointFor (drivenKick());
    const Reference heard (paramsFor (truth));
    auto from = truth;
    from.distortion = FitPoint::noDistortion;
    from.unit[Fit::tdecay] = toUnit (Fit::tdecay, 400.0);
    const auto start = heard.at (from);

    const auto scanned = scanSynthesisDimensions (start, 4.0, heard.evaluate());
    EXPECT_LT (scanned.score.total(), start.score.total() - 1.0f);
    EXPECT_LT (paramsFor (scanned.point)[ParamIndex::tdecay], 300.0f); // toward the 220 ms, a little longer undriven
    for (const int eq : { Fit::lowShelfGain, Fit::lowShelfFreq, Fit::highShelfGain, Fit::highShelfFreq })
        EXPECT_EQ (scanned.point.unit[static_cast<size_t> (eq)], from.unit[static_cast<size_t> (eq)])
            << fitDimensions[static_cast<size_t> (eq)].name;
}

TEST (KickLevelRefinement, ClosesInOnAKickFromNearbyWithinItsBudget)
{
    const auto truth = pointFor (drivenKick());
    const Reference heard (paramsFor (truth));

    // Several settings a little off together, as an evolution search leaves them.
    auto near = truth;
    near.unit[Fit::tone] += 0.08;
    near.unit[Fit::tdecay] -= 0.05;
    near.unit[Fit::click] -= 0.12;
    near.unit[Fit::vsweep] += 0.06;
    near.unit[Fit::highShelfGain] += 0.05;
    near.unit[Fit::subosc] += 0.08;
    const auto start = heard.at (near);

    int heardCount = 0;
    const HearAll hear = [&] (const std::vector<FitPoint>& points, std::vector<Heard>& out)
    {
        heardCount += static_cast<int> (points.size());
        heard.scorer->hear (points, out);
    };
    const auto refined = refineLevels (start, heard.sound, hear, 300);
    EXPECT_GT (start.score.total(), 1.0f);
    EXPECT_LT (refined.score.total(), 0.1f);
    EXPECT_LE (heardCount, 300);
    EXPECT_EQ (heard.at (refined.point).score.total(), refined.score.total());

    // A budget too small for one step hears nothing and leaves the point as it was.
    heardCount = 0;
    const auto unmoved = refineLevels (start, heard.sound, hear, 10);
    EXPECT_EQ (heardCount, 0);
    EXPECT_EQ (unmoved.point.unit, start.point.unit);
}
