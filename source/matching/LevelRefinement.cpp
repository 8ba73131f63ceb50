#include "LevelRefinement.h"

#include <algorithm>
#include <cmath>

namespace kickmatch
{
namespace
{
constexpr size_t dims = numFitDimensions;

// Each setting's slope is measured over half its typical step: near enough to the point to
// be its slope, far enough that the levels' small ripples (a render comes in whole samples,
// its hops have hard edges) do not pass for one.
constexpr double slopeStep = 0.5;

// Dampings of the step, relative to the model's curvature along each setting: from nearly
// the model's own minimum to a short step down the slope.
constexpr std::array<double, 6> dampings { 1.0e-4, 1.0e-3, 1.0e-2, 0.1, 1.0, 10.0 };

// No step moves a setting further than this on its unit scale: far from the point, the
// model says little.
constexpr double longestMove = 0.25;

using Vector = std::array<double, dims>;
using Matrix = std::array<Vector, dims>;

bool moves (size_t dimension, const FitPoint& point) noexcept
{
    if (dimension == static_cast<size_t> (Fit::sweepCycles) ||
        dimension >= static_cast<size_t> (searchedDimensions (point)))
        return false;
    if (dimension == static_cast<size_t> (Fit::sweepBend) && ! point.bent)
        return false;
    return dimension != static_cast<size_t> (Fit::drive) || point.distortion != FitPoint::noDistortion;
}

// Solves a x = b for a symmetric positive definite a of the first `size` rows, in place by
// Cholesky; false when a is not positive definite.
bool solve (Matrix a, Vector b, size_t size, Vector& x)
{
    for (size_t j = 0; j < size; ++j)
    {
        double diagonal = a[j][j];
        for (size_t k = 0; k < j; ++k)
            diagonal -= a[j][k] * a[j][k];
        if (diagonal <= 0.0)
            return false;
        a[j][j] = std::sqrt (diagonal);
        for (size_t i = j + 1; i < size; ++i)
        {
            double sum = a[i][j];
            for (size_t k = 0; k < j; ++k)
                sum -= a[i][k] * a[j][k];
            a[i][j] = sum / a[j][j];
        }
    }
    for (size_t i = 0; i < size; ++i)
    {
        for (size_t k = 0; k < i; ++k)
            b[i] -= a[i][k] * b[k];
        b[i] /= a[i][i];
    }
    for (size_t i = size; i-- > 0;)
    {
        for (size_t k = i + 1; k < size; ++k)
            b[i] -= a[k][i] * b[k];
        b[i] /= a[i][i];
    }
    x = b;
    return true;
}

// The differences the model fits: the candidate's levels less the reference's over the
// chosen cells, then the pitch's as the score weighs it.
std::vector<double> differencesOf (const Heard& heard, const KickSound& reference, const std::vector<size_t>& cells)
{
    std::vector<double> r;
    r.reserve (cells.size() + 1);
    const double share = 1.0 / static_cast<double> (std::max<size_t> (cells.size(), 1));
    for (const auto cell : cells)
        r.push_back (share * (static_cast<double> (heard.levels.db[cell]) - reference.levels.db[cell]));
    if (reference.settledPitch > 0.0f)
        r.push_back (heard.settledPitch > 0.0f ? pitchWeight * std::log (heard.settledPitch / reference.settledPitch)
                                               : 0.0);
    return r;
}

// The score adds up absolute differences, not squares. Each difference is weighed by one over
// the root of its size at the point, so that its square there is its absolute size: a few
// cells far apart, which no small step brings close, do not outweigh the many close ones.
std::vector<double> weightsFor (const std::vector<double>& differences)
{
    std::vector<double> w;
    w.reserve (differences.size());
    double mean = 0.0;
    for (const double d : differences)
        mean += std::abs (d);
    mean /= static_cast<double> (std::max<size_t> (differences.size(), 1));
    for (const double d : differences)
        w.push_back (1.0 / std::sqrt (std::max (std::abs (d), 0.1 * mean + 1.0e-12)));
    return w;
}

// The model around a point: how the weighted differences move with each moved setting,
// as the normal equations of their least squares, a x = g.
struct Model
{
    Matrix a {};
    Vector g {};
};

Model modelAt (const Heard& base, const std::vector<Heard>& nudged, const Vector& nudges,
               const std::vector<size_t>& moved, const KickSound& reference)
{
    std::vector<size_t> cells;
    for (size_t cell = 0; cell < base.levels.db.size(); ++cell)
        if (reference.levels.db[cell] > floorDb || base.levels.db[cell] > floorDb)
            cells.push_back (cell);
    auto r = differencesOf (base, reference, cells);
    const auto w = weightsFor (r);
    std::vector<std::vector<double>> slopes;
    for (size_t k = 0; k < moved.size(); ++k)
    {
        auto slope = differencesOf (nudged[k], reference, cells);
        for (size_t i = 0; i < slope.size(); ++i)
            slope[i] = w[i] * (slope[i] - r[i]) / nudges[moved[k]];
        slopes.push_back (std::move (slope));
    }
    for (size_t i = 0; i < r.size(); ++i)
        r[i] *= w[i];

    Model model;
    for (size_t i = 0; i < moved.size(); ++i)
    {
        for (size_t j = 0; j <= i; ++j)
        {
            double sum = 0.0;
            for (size_t c = 0; c < r.size(); ++c)
                sum += slopes[i][c] * slopes[j][c];
            model.a[i][j] = model.a[j][i] = sum;
        }
        double sum = 0.0;
        for (size_t c = 0; c < r.size(); ++c)
            sum += slopes[i][c] * r[c];
        model.g[i] = -sum;
    }
    return model;
}

// The model's steps from `from` under each damping, each no longer than longestMove.
std::vector<FitPoint> stepsOf (const Model& model, const FitPoint& from, const std::vector<size_t>& moved)
{
    std::vector<FitPoint> points;
    const size_t size = moved.size();
    for (const double damping : dampings)
    {
        auto damped = model.a;
        for (size_t i = 0; i < size; ++i)
            damped[i][i] += damping * model.a[i][i] + 1.0e-9;
        Vector step {};
        if (! solve (damped, model.g, size, step))
            continue;
        double longest = 0.0;
        for (size_t i = 0; i < size; ++i)
            longest = std::max (longest, std::abs (step[i]));
        const double scale = longest > longestMove ? longestMove / longest : 1.0;
        auto point = from;
        for (size_t i = 0; i < size; ++i)
            point.unit[moved[i]] = std::clamp (point.unit[moved[i]] + scale * step[i], 0.0, 1.0);
        keepBodyEndPastSweep (point.unit);
        points.push_back (point);
    }
    return points;
}
} // namespace

SearchStep refineLevels (const SearchStep& from, const KickSound& reference, const HearAll& hear, int evaluations)
{
    std::vector<size_t> moved;
    for (size_t d = 0; d < dims; ++d)
        if (moves (d, from.point))
            moved.push_back (d);

    SearchStep best = from;
    Heard base;
    bool baseHeard = false; // the point itself is heard along with the first slopes
    std::vector<Heard> heard;
    int spent = 0;
    while (spent + static_cast<int> (moved.size() + dampings.size()) + (baseHeard ? 0 : 1) <= evaluations)
    {
        // The slopes, each setting nudged up (down at the top of its range).
        std::vector<FitPoint> points;
        Vector nudges {};
        for (const auto d : moved)
        {
            auto point = best.point;
            const double nudge = slopeStep * fitDimensions[d].step;
            nudges[d] = point.unit[d] + nudge <= 1.0 ? nudge : -nudge;
            point.unit[d] += nudges[d];
            points.push_back (point);
        }
        if (! baseHeard)
            points.push_back (best.point);
        hear (points, heard);
        spent += static_cast<int> (points.size());
        if (! baseHeard)
        {
            base = heard.back();
            baseHeard = true;
        }

        points = stepsOf (modelAt (base, heard, nudges, moved, reference), best.point, moved);
        if (points.empty())
            break;
        hear (points, heard);
        spent += static_cast<int> (points.size());

        size_t winner = 0;
        for (size_t k = 1; k < points.size(); ++k)
            if (heard[k].score.total() < heard[winner].score.total())
                winner = k;
        if (heard[winner].score.total() >= best.score.total())
            break;
        best = { points[winner], heard[winner].score };
        base = heard[winner];
    }
    return best;
}
} // namespace kickmatch
