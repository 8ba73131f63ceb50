#include "KickMatcher.h"

#include "EvolutionSearch.h"
#include "FirstHit.h"
#include "InitialGuess.h"
#include "LevelRefinement.h"
#include "ParallelScorer.h"
#include "Resampling.h"
#include "SearchMoves.h"
#include "engine/EqualsExactly.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace kickmatch
{
namespace
{
// One setting at a time, twice over, up to four typical steps either way.
constexpr int scanPasses = 2;
constexpr double scanReach = 4.0;

// Rounds of searches, one per distortion choice at first: each round the better half goes
// on with a larger share of the budget each, until one is left. Then the last search goes
// on in rounds of its own, where the refinement of the levels closes in far faster than the
// rounds before could: so the rounds get only what they need to tell the choices apart.
constexpr std::array<double, 3> roundShares { 0.03, 0.05, 0.08 };
constexpr double finalRoundShare = 0.2;
constexpr double finalistRefineShare = 0.06;

// Candidates kept back for the moves after a round (a phase scan and a distortion screen),
// and the fewest worth another round.
constexpr int movesReserve = 110;
constexpr int minimumRound = 50;

// Until the last search, candidates are heard only this far (or to the reference's reach, if
// shorter): the first moves and rounds find the kick's sweep, body and character, which the
// head and the early tail show, and a ringing kick's late tail would cost most of the time.
// It reaches past a long kick's decay (a second and a half and more), so the rounds that
// pick its character hear how its level falls, not only how it starts to.
constexpr double earlyHearingSeconds = 2.4;

// A kick whose level stands this long past its sweep before it falls, once the first moves
// have fitted it, is one the body's hold and decay shape alone, as the instrument's own kicks.
// One with a shorter hold may fall from its first cycles, while its pitch still sweeps,
// which only a fall in the amplitude envelope gives: its search fits that knee too. Searched
// where the hold already fits, the knee's two settings only lead the search astray.
constexpr float kneeBelowHoldMs = 40.0f;

// The reference as the early rounds hear it: its cells after `hops` hops left at the floor,
// where they count for neither kick.
KickSound heardFor (const KickSound& reference, int hops)
{
    auto early = reference;
    early.levelHops = std::min (hops, reference.levelHops);
    for (int band = 0; band < numBands; ++band)
        for (int hop = early.levelHops; hop < numLevelHops; ++hop)
            early.levels.db[static_cast<size_t> (band * numLevelHops + hop)] = floorDb;
    return early;
}

bool scoresBetter (const EvolutionSearch& a, const EvolutionSearch& b)
{
    return a.getBest().score.total() < b.getBest().score.total();
}
} // namespace

int budgetFor (int evaluations, double reachSeconds) noexcept
{
    const double share = std::clamp (fullBudgetReachSeconds / reachSeconds, smallestBudgetShare, 1.0);
    return static_cast<int> (evaluations * share);
}

MatchResult matchKick (const float* samples, int count, double sampleRate, const MatchSettings& settings)
{
    MatchResult result;
    result.check = checkKick (samples, count, sampleRate);
    if (result.check != KickCheck::kick)
        return result;

    // The reference at the candidates' rate, so that both meet the same analysis, from its
    // onset and without the DC offset a recording may rest at, as clean as a candidate.
    std::vector<float> resampled;
    if (! equalsExactly (sampleRate, candidateRate))
    {
        resampled = resample (samples, count, sampleRate, candidateRate);
        samples = resampled.data();
        count = static_cast<int> (resampled.size());
    }
    const auto hit = firstHitOf (samples, count, candidateRate);
    const auto& kick = hit.samples;
    if (kick.empty())
    {
        result.check = KickCheck::silent;
        return result;
    }
    KickAnalyser analyser (candidateRate);
    const auto* tops = &settings.topSamples;
    auto whole = analyser.analyse (kick.data(), static_cast<int> (kick.size()));
    // Where another hit cut the kick short, its tail is unknown: heard no further, a
    // candidate's tail there counts neither way.
    if (hit.cut)
        whole = heardFor (whole, hopsWithin (static_cast<int> (kick.size()), candidateRate));
    result.firstHitSeconds = hit.cut ? static_cast<double> (kick.size()) / candidateRate : 0.0;
    juce::Random random (static_cast<juce::int64> (settings.seed));

    const int threads =
        settings.threads > 0 ? settings.threads : static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    const int earlyHops = hopsReaching (earlyHearingSeconds);
    ParallelScorer scorer (whole, threads, settings.control, tops);
    const auto early = heardFor (whole, earlyHops);
    std::optional<ParallelScorer> earlyScorer;
    if (whole.levelHops > earlyHops)
        earlyScorer.emplace (early, threads, settings.control, tops);
    auto& earlyOrWhole = earlyScorer.has_value() ? *earlyScorer : scorer;
    const EvolutionSearch::EvaluateAll evaluate =
        [&scorer] (const std::vector<FitPoint>& points, std::vector<Score>& scores) { scorer.score (points, scores); };
    const EvolutionSearch::EvaluateAll evaluateEarly =
        [&] (const std::vector<FitPoint>& points, std::vector<Score>& scores) { earlyOrWhole.score (points, scores); };
    const auto spent = [&]
    { return scorer.getEvaluations() + (earlyScorer.has_value() ? earlyScorer->getEvaluations() : 0); };
    const int budget = budgetFor (settings.evaluations, hopTime (whole.levelHops));
    if (settings.control != nullptr)
        settings.control->budget = budget;
    const auto left = [&] { return budget - spent(); };
    const auto share = [&] (double fraction) { return static_cast<int> (fraction * budget); };
    const auto scoreOf = [] (const FitPoint& point, const EvolutionSearch::EvaluateAll& how)
    {
        std::vector<Score> score (1);
        how ({ point }, score);
        return SearchStep { point, score.front() };
    };
    const HearAll hear = [&scorer] (const std::vector<FitPoint>& points, std::vector<Heard>& heard)
    { scorer.hear (points, heard); };
    const HearAll hearEarly = [&] (const std::vector<FitPoint>& points, std::vector<Heard>& heard)
    { earlyOrWhole.hear (points, heard); };
    // A kick heard early only in part keeps a round of the whole kick back until the end: else
    // the early rounds may spend it all, and its tail is never searched.
    int keptBack = earlyScorer.has_value() ? share (finalRoundShare) : 0;
    const auto spare = [&] { return left() - movesReserve - keptBack; };
    const auto runFor = [&] (EvolutionSearch& search, int wanted, const EvolutionSearch::EvaluateAll& how)
    { search.run (how, std::min (wanted, spare()), random); };

    // From the analysis, or a sweep of a grid that does better: the phase between body and
    // sub turned right, each setting of the synthesis moved where it does best on its own,
    // then the best drive of each distortion choice.
    const auto guess = initialGuess (whole);
    auto start = scanSweepShapes (scoreOf (guess, evaluateEarly), evaluateEarly);
    start = scanSweepPhase (start, evaluateEarly);
    for (int pass = 0; pass < scanPasses; ++pass)
        start = scanSynthesisDimensions (start, scanReach, evaluateEarly);
    start = scanSweepPhase (start, evaluateEarly);
    start.point.knee = paramsFor (start.point)[ParamIndex::tend] < kneeBelowHoldMs;
    start.point.bent = true;
    const auto choices = screenDistortions (start, evaluateEarly);

    // Each distortion choice gets a search of its own: a kick that sounds best undistorted
    // at first may well be driven, and the other way round.
    std::vector<EvolutionSearch> searches;
    for (const auto& choice : choices)
        searches.emplace_back (choice, measureSteps (choice, evaluateEarly), 1.0);
    for (const double roundShare : roundShares)
    {
        for (auto& search : searches)
        {
            runFor (search, share (roundShare), evaluateEarly);
            // The last two choices are compared refined, as the winner will go on: a choice
            // whose search is still far off may be the closer one once refined.
            if (searches.size() <= 2)
                search.recentre (
                    refineLevels (search.getBest(), early, hearEarly, std::min (share (finalistRefineShare), spare())));
        }
        std::stable_sort (searches.begin(), searches.end(), scoresBetter);
        searches.erase (searches.begin() + static_cast<std::ptrdiff_t> ((searches.size() + 1) / 2), searches.end());
    }
    auto search = searches.front();

    // A top transient and a ringing mode, tried only once the synthesis has found the kick:
    // tried earlier, one that covers a flaw of the first guess would stay and keep the search
    // from the kick itself. A transient is over long before the early hearing ends, and a
    // mode has rung down by then.
    search.recentre (screenTops (search.getBest(), static_cast<int> (tops->size()), evaluateEarly));
    search.recentre (screenPeaks (search.getBest(), spare(), evaluateEarly));

    // From here the whole kick is heard, and the best so far is scored anew to match.
    keptBack = 0;
    if (earlyScorer.has_value())
        search.rehear (scoreOf (search.getBest().point, evaluate));

    // Rounds of the last search while the budget lasts: the levels refined cell by cell until
    // that stops paying, the evolution search on from there with the rest of the round's
    // share, then the discrete moves.
    while (left() >= movesReserve + minimumRound && ! search.converged())
    {
        const int roundStart = spent();
        search.recentre (
            refineLevels (search.getBest(), whole, hear, std::min (share (finalRoundShare), left() - movesReserve)));
        runFor (search, share (finalRoundShare) - (spent() - roundStart), evaluate);
        const auto turned = scanSweepPhase (search.getBest(), evaluate);
        search.recentre (screenDistortion (turned, evaluate));
    }

    const auto& best = search.getBest();
    result.params = paramsFor (best.point);
    result.ampEnvelope = ampEnvelopeFor (best.point);
    result.pitchEnvelope = pitchEnvelopeFor (best.point);
    result.score = best.score;
    result.evaluations = spent();
    result.cancelled = settings.control != nullptr && settings.control->cancelled.load();
    return result;
}
} // namespace kickmatch
