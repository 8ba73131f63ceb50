#include "SearchMoves.h"

#include <algorithm>
#include <cmath>

namespace kickmatch
{
namespace
{
using EvaluateAll = EvolutionSearch::EvaluateAll;

constexpr std::array<double, 14> screenedDrives { 0.01, 0.03, 0.06, 0.1,  0.14, 0.18, 0.23,
                                                  0.29, 0.36, 0.44, 0.53, 0.64, 0.78, 0.95 };
constexpr int phaseSteps = 16;
// A top transient faint under the kick, and as loud as the instrument's default.
constexpr std::array<float, 4> screenedTopLevels { 0.1f, 0.2f, 0.4f, 0.7f };
constexpr float topWorthDb = 0.3f, topWorthShare = 0.1f;
// Farther than this, as recordings are, any gain keeps a transient.
constexpr float topAlwaysWorthFromDb = 3.0f;
// Peaks over a drum's modes, a third of an octave apart, broad and narrow, cut and boosted.
constexpr double lowestScreenedPeak = 30.0;
constexpr int screenedPeakFrequencies = 12; // up to 381 Hz
constexpr std::array<float, 2> screenedPeakQs { 2.5f, 10.0f };
constexpr std::array<double, 4> screenedPeakGains { -12.0, 6.0, 12.0, 18.0 };
constexpr std::array<float, 4> gridStarts { 150.0f, 500.0f, 1500.0f, 5000.0f };
constexpr std::array<float, 4> gridSweepTimes { 15.0f, 40.0f, 100.0f, 250.0f };
constexpr std::array<float, 3> gridCurves { 0.15f, 0.4f, 0.9f };
constexpr int scanPoints = 4;                           // each way
constexpr double wantedChange = 1.0;                    // dB
constexpr double shortestStep = 0.3, longestStep = 3.0; // of the typical step

// The best of `from` and `points`, all scored at once: the first of equals wins, as it would
// scored one by one, so the move is the same on any number of threads.
SearchStep bestOf (const SearchStep& from, const std::vector<FitPoint>& points, const EvaluateAll& evaluate)
{
    std::vector<Score> scores (points.size());
    evaluate (points, scores);
    auto best = from;
    for (size_t i = 0; i < points.size(); ++i)
        if (scores[i].total() < best.score.total())
            best = { points[i], scores[i] };
    return best;
}

// The point with its sweep running `cycles` more (or, negative, fewer) beyond the end pitch:
// within the same whole count while the phase reaches, else in the count that holds it.
FitPoint turnedBy (const FitPoint& from, double cycles)
{
    auto point = from;
    const auto& range = fitDimensions[Fit::sweepPhase];
    const double phase = fromUnit (Fit::sweepPhase, from.unit[Fit::sweepPhase]) + cycles;
    if (phase >= range.low && phase <= range.high)
    {
        point.unit[Fit::sweepPhase] = toUnit (Fit::sweepPhase, phase);
        return point;
    }
    const double total = std::max (std::floor (fromUnit (Fit::sweepCycles, from.unit[Fit::sweepCycles])) + phase, 0.0);
    const double whole = std::floor (total);
    point.unit[Fit::sweepCycles] = toUnit (Fit::sweepCycles, whole + 0.5);
    point.unit[Fit::sweepPhase] = toUnit (Fit::sweepPhase, total - whole);
    return point;
}
} // namespace

std::vector<SearchStep> screenDistortions (const SearchStep& from, const EvaluateAll& evaluate)
{
    std::vector<FitPoint> points;
    if (from.point.distortion != FitPoint::noDistortion)
    {
        points.push_back (from.point);
        points.back().distortion = FitPoint::noDistortion;
    }
    for (int mode = 0; mode < numDistortionModes; ++mode)
    {
        for (const double drive : screenedDrives)
        {
            auto point = from.point;
            point.distortion = mode;
            point.unit[Fit::drive] = toUnit (Fit::drive, drive);
            points.push_back (point);
        }
    }
    std::vector<Score> scores (points.size());
    evaluate (points, scores);

    std::vector<SearchStep> best { from };
    size_t next = 0;
    if (from.point.distortion != FitPoint::noDistortion)
    {
        best.push_back ({ points[0], scores[0] });
        next = 1;
    }
    for (int mode = 0; mode < numDistortionModes; ++mode)
    {
        SearchStep bestOfMode { from.point, { 1.0e9f, 0.0f } };
        for (size_t k = 0; k < screenedDrives.size(); ++k, ++next)
            if (scores[next].total() < bestOfMode.score.total())
                bestOfMode = { points[next], scores[next] };
        best.push_back (bestOfMode);
    }
    return best;
}

SearchStep screenTops (const SearchStep& from, int tops, const EvaluateAll& evaluate)
{
    std::vector<FitPoint> points;
    for (int top = 1; top <= tops; ++top)
    {
        for (const float level : screenedTopLevels)
        {
            auto point = from.point;
            point.top = top;
            point.topLevel = level;
            points.push_back (point);
        }
    }
    const auto best = bestOf (from, points, evaluate);

    // A faint transient may smooth a near match by a little and then hold the search away
    // from the kick without one: only a clear gain keeps it. A kick still far off, as a
    // recording is, whose beater and room the synthesis lacks, goes on from the best: even a
    // transient that gains little here leads its search closer.
    if (from.score.total() > topAlwaysWorthFromDb)
        return best;
    const float needed = std::max (topWorthDb, topWorthShare * from.score.total());
    return best.score.total() <= from.score.total() - needed ? best : from;
}

SearchStep screenPeaks (const SearchStep& from, int most, const EvaluateAll& evaluate)
{
    std::vector<FitPoint> points;
    for (int band = 0; band < numEqBands; ++band)
    {
        if (from.point.peakQ[static_cast<size_t> (band)] > 0.0f)
            continue;
        for (int step = 0; step < screenedPeakFrequencies; ++step)
        {
            const double hz = lowestScreenedPeak * std::pow (2.0, step / 3.0);
            for (const float q : screenedPeakQs)
            {
                for (const double gain : screenedPeakGains)
                {
                    auto point = from.point;
                    setPeak (point, band, hz, gain, q);
                    points.push_back (point);
                }
            }
        }
    }
    if (static_cast<int> (points.size()) > most)
        return from;
    return bestOf (from, points, evaluate);
}

SearchStep screenDistortion (const SearchStep& from, const EvaluateAll& evaluate)
{
    const auto choices = screenDistortions (from, evaluate);
    return *std::min_element (choices.begin(), choices.end(),
                              [] (const SearchStep& a, const SearchStep& b)
                              { return a.score.total() < b.score.total(); });
}

SearchStep scanSweepPhase (const SearchStep& from, const EvaluateAll& evaluate)
{
    // Half a turn back and half a turn on, so a phase near a whole number of cycles can turn
    // either way.
    std::vector<FitPoint> points;
    for (int step = 1 - phaseSteps / 2; step <= phaseSteps / 2; ++step)
        if (step != 0)
            points.push_back (turnedBy (from.point, static_cast<double> (step) / phaseSteps));
    return bestOf (from, points, evaluate);
}

SearchStep scanSweepShapes (const SearchStep& from, const EvaluateAll& evaluate)
{
    std::vector<FitPoint> points;
    const auto base = paramsFor (from.point);
    for (const float fstart : gridStarts)
    {
        for (const float tsweep : gridSweepTimes)
        {
            for (const float vsweep : gridCurves)
            {
                auto params = base;
                params[ParamIndex::fstart] = std::max (fstart, 1.5f * base[ParamIndex::fend]);
                params[ParamIndex::tsweep] = tsweep;
                params[ParamIndex::vsweep] = vsweep;
                params[ParamIndex::tend] =
                    std::clamp (base[ParamIndex::tsweep] + base[ParamIndex::tend] - tsweep, 1.0f, 1000.0f);
                // Only the sweep and the body's end move; the phase and every choice stay.
                const auto swept = pointFor (params, &from.point);
                auto point = from.point;
                for (const int dimension : { Fit::sweepCycles, Fit::tsweep, Fit::vsweep, Fit::bodyEnd })
                    point.unit[static_cast<size_t> (dimension)] = swept.unit[static_cast<size_t> (dimension)];
                points.push_back (point);
            }
        }
    }
    return bestOf (from, points, evaluate);
}

SearchStep scanSynthesisDimensions (const SearchStep& from, double reach, const EvaluateAll& evaluate)
{
    static_assert (Fit::lowBandGain + 4 == numKickDimensions, "the EQ's dimensions come last of the kick's");
    auto best = from;
    for (size_t i = 0; i < static_cast<size_t> (Fit::lowBandGain); ++i)
    {
        std::vector<FitPoint> points;
        for (int k = -scanPoints; k <= scanPoints; ++k)
        {
            if (k == 0)
                continue;
            auto point = best.point;
            point.unit[i] = std::clamp (point.unit[i] + reach * fitDimensions[i].step * k / scanPoints, 0.0, 1.0);
            points.push_back (point);
        }
        best = bestOf (best, points, evaluate);
    }
    return best;
}

EvolutionSearch::Steps measureSteps (const SearchStep& at, const EvaluateAll& evaluate)
{
    // Each dimension a typical step either way, all scored at once.
    std::vector<FitPoint> points;
    const auto searched = static_cast<size_t> (searchedDimensions (at.point));
    for (size_t i = 0; i < searched; ++i)
    {
        for (const double direction : { -1.0, 1.0 })
        {
            auto point = at.point;
            point.unit[i] = std::clamp (point.unit[i] + direction * fitDimensions[i].step, 0.0, 1.0);
            points.push_back (point);
        }
    }
    std::vector<Score> scores (points.size());
    evaluate (points, scores);

    EvolutionSearch::Steps steps {};
    const double here = at.score.total();
    for (size_t i = 0; i < searched; ++i)
    {
        double change = 0.0;
        for (size_t side = 0; side < 2; ++side)
            change += 0.5 * std::abs (scores[2 * i + side].total() - here);
        steps[i] =
            fitDimensions[i].step * std::clamp (wantedChange / std::max (change, 1.0e-3), shortestStep, longestStep);
    }
    return steps;
}
} // namespace kickmatch
