#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "engine/EqualsExactly.h"
#include "matching/LevelRefinement.h"
#include "matching/ParallelScorer.h"
#include "matching/SearchMoves.h"

#include <cmath>

// The search's ways of closing in on a kick: a phase that turns on past a whole cycle, a body
// end that stays where it still means something, a knee in the level where it is searched,
// an EQ band made a peak where the kick rings at a mode, and the refinement of the levels.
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
    for (const int eq : { Fit::lowBandGain, Fit::lowBandFreq, Fit::highBandGain, Fit::highBandFreq })
        EXPECT_EQ (scanned.point.unit[static_cast<size_t> (eq)], from.unit[static_cast<size_t> (eq)])
            << fitDimensions[static_cast<size_t> (eq)].name;
}

TEST (KickMatchSpace, AnEqBandIsAShelfOrAPeakOverADrumsModes)
{
    // Shelves on both bands, a peak on either, or on both: each comes back through its point.
    // A peak reads its frequency over 20 Hz to 1 kHz on the high band too.
    struct Band
    {
        float type, freq, gain, q;
    };
    const Band lowShelf { 0.0f, 90.0f, -6.0f, 0.71f }, highShelf { 0.0f, 6000.0f, 4.0f, 0.71f };
    const Band lowPeak { 2.0f, 75.0f, 9.0f, 4.0f }, highPeak { 2.0f, 130.0f, -12.0f, 10.0f };
    const std::array<std::array<Band, 2>, 4> cases {
        { { lowShelf, highShelf }, { lowPeak, highShelf }, { lowShelf, highPeak }, { lowPeak, highPeak } }
    };
    for (const auto& bands : cases)
    {
        auto params = drivenKick();
        for (size_t b = 0; b < 2; ++b)
        {
            const int type = b == 0 ? ParamIndex::eqltype : ParamIndex::eqrtype;
            params[type] = bands[b].type;
            params[type + 1] = bands[b].freq;
            params[type + 2] = bands[b].gain;
            params[type + 3] = bands[b].q;
        }
        const auto point = pointFor (params);
        const auto back = paramsFor (point);
        for (size_t b = 0; b < 2; ++b)
        {
            SCOPED_TRACE (bands[b].freq);
            const int type = b == 0 ? ParamIndex::eqltype : ParamIndex::eqrtype;
            EXPECT_EQ (point.peakQ[b] > 0.0f, equalsExactly (bands[b].type, 2.0f));
            EXPECT_EQ (back[type], bands[b].type);
            EXPECT_NEAR (back[type + 1], bands[b].freq, bands[b].freq * 1.0e-4f);
            EXPECT_NEAR (back[type + 2], bands[b].gain, 1.0e-4f);
            EXPECT_FLOAT_EQ (back[type + 3], bands[b].q);
        }
    }

    auto point = pointFor (drivenKick());
    setPeak (point, 1, 1000.0, 0.0, 2.5f);
    EXPECT_EQ (point.unit[Fit::highBandFreq], 1.0);
    setPeak (point, 1, 20.0, 0.0, 2.5f);
    EXPECT_EQ (point.unit[Fit::highBandFreq], 0.0);
    EXPECT_EQ (paramsFor (point)[ParamIndex::eqrfreq], 20.0f);
}

TEST (KickSearchMoves, APeakScreenFindsAModeTheKickRingsAt)
{
    // The reference rings at 120 Hz, where the sweep passes on its way down to 52 Hz, through a
    // narrow peak on its high band; the search's point has shelves on both.
    auto ringing = drivenKick();
    ringing[ParamIndex::eqrtype] = 2.0f;
    ringing[ParamIndex::eqrfreq] = 120.0f;
    ringing[ParamIndex::eqrgain] = 15.0f;
    ringing[ParamIndex::eqrq] = 10.0f;
    const Reference heard (ringing);
    const auto start = heard.at (pointFor (drivenKick()));
    const auto screened = screenPeaks (start, 1000, heard.evaluate());
    EXPECT_GT (start.score.total(), 2.0f);
    EXPECT_LT (screened.score.total(), 0.5f * start.score.total());
    const auto found = paramsFor (screened.point);
    const int band = screened.point.peakQ[0] > 0.0f ? 0 : 1;
    ASSERT_GT (screened.point.peakQ[static_cast<size_t> (band)], 0.0f);
    const float hz = found[band == 0 ? ParamIndex::eqlfreq : ParamIndex::eqrfreq];
    EXPECT_NEAR (std::log2 (hz / 120.0f), 0.0f, 1.0f / 3.0f) << hz;

    // A band that is already a peak stays as it is, and with both peaks there is nothing to try.
    const auto again = screenPeaks (screened, 1000, heard.evaluate());
    EXPECT_EQ (again.point.peakQ[static_cast<size_t> (band)], screened.point.peakQ[static_cast<size_t> (band)]);
    auto both = screened.point;
    setPeak (both, 1 - band, 60.0, 0.0, 2.5f);
    int tried = 0;
    const EvolutionSearch::EvaluateAll counting = [&] (const std::vector<FitPoint>& points, std::vector<Score>& scores)
    {
        tried += static_cast<int> (points.size());
        heard.scorer->score (points, scores);
    };
    screenPeaks (heard.at (both), 1000, counting);
    EXPECT_EQ (tried, 0);

    // Nor does a screen that would take more than it may.
    EXPECT_EQ (screenPeaks (start, 100, counting).point.peakQ, start.point.peakQ);
    EXPECT_EQ (tried, 0);
}

TEST (KickSearchMoves, ATopTransientStaysForAClearGainOrWhereTheKickIsFarOff)
{
    // Scripted scores: one transient at one level comes closer by `gain`, every other is no
    // closer than the point itself.
    constexpr int tops = 10, helping = 7;
    constexpr float helpingLevel = 0.2f;
    struct Case
    {
        float from, gain;
        bool kept;
    };
    for (const auto& c : { Case { 2.0f, 0.1f, false }, Case { 2.0f, 0.35f, true }, Case { 2.9f, 0.29f, false },
                           Case { 5.0f, 0.05f, true }, Case { 3.5f, 0.0f, false } })
    {
        SCOPED_TRACE (testing::Message() << c.from << " dB, " << c.gain << " dB closer");
        const auto scripted = [&c] (const std::vector<FitPoint>& points, std::vector<Score>& scores)
        {
            for (size_t i = 0; i < points.size(); ++i)
            {
                const bool helps = points[i].top == helping && equalsExactly (points[i].topLevel, helpingLevel);
                scores[i] = { helps ? c.from - c.gain : c.from + 1.0f, 0.0f };
            }
        };
        const SearchStep from { pointFor (drivenKick()), { c.from, 0.0f } };
        const auto screened = screenTops (from, tops, scripted);
        EXPECT_EQ (screened.point.top, c.kept ? helping : 0);
    }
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
    near.unit[Fit::highBandGain] += 0.05;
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
