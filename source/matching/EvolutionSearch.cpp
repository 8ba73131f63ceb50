/*
 * Runs a covariance matrix adaptation evolution strategy over the first `n` unit coordinates of a
 * fit point. The constructor derives the generation size, recombination weights and learning rates
 * from `n`, and starts a diagonal covariance from the given steps. Each generation of `run` draws
 * `lambda` points around `mean`, scores them in one call, keeps the best seen, then moves `mean`
 * and updates `sigma`, both evolution paths and the covariance, which is decomposed again into
 * `basis` and `scales` for the next draws. `recentre` can move the mean to a better point found
 * elsewhere between runs; `converged` ends a run once steps become negligible.
 */
#include "EvolutionSearch.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kickmatch
{
namespace
{
using Vector = EvolutionSearch::Vector;
using Matrix = EvolutionSearch::Matrix;

double gaussian (juce::Random& random)
{
    // Box-Muller; juce::Random is the same sequence everywhere for a seed.
    const double u = 1.0 - random.nextDouble();
    const double v = random.nextDouble();
    return std::sqrt (-2.0 * std::log (u)) * std::cos (2.0 * juce::MathConstants<double>::pi * v);
}

double mirrorIntoUnit (double x)
{
    x = std::fmod (std::abs (x), 2.0);
    return x > 1.0 ? 2.0 - x : x;
}

Matrix identity()
{
    Matrix m {};
    for (size_t i = 0; i < m.size(); ++i)
        m[i][i] = 1.0;
    return m;
}

// Eigenvalues and eigenvectors (columns of `vectors`) of a symmetric matrix, by Jacobi rotations.
void eigenDecompose (Matrix a, size_t n, Vector& values, Matrix& vectors)
{
    vectors = identity();
    // At most 50 sweeps; stops early once the squared off-diagonal sum drops below 1e-22.
    for (int sweep = 0; sweep < 50; ++sweep)
    {
        double off = 0.0;
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q)
                off += a[p][q] * a[p][q];
        if (off < 1.0e-22)
            break;

        for (size_t p = 0; p < n; ++p)
        {
            for (size_t q = p + 1; q < n; ++q)
            {
                // A near-zero element needs no rotation, and dividing by it for theta would
                // overflow.
                if (std::abs (a[p][q]) < 1.0e-300)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // The smaller root of t^2 + 2 theta t - 1 = 0, the tangent of a rotation of at
                // most 45 degrees that zeroes a[p][q].
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::abs (theta) + std::sqrt (theta * theta + 1.0));
                const double c = 1.0 / std::sqrt (t * t + 1.0);
                const double s = t * c;
                for (size_t k = 0; k < n; ++k)
                {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (size_t k = 0; k < n; ++k)
                {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (size_t k = 0; k < n; ++k)
                {
                    // Accumulating each rotation into `vectors` leaves the eigenvectors as its
                    // columns.
                    const double vkp = vectors[k][p], vkq = vectors[k][q];
                    vectors[k][p] = c * vkp - s * vkq;
                    vectors[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    // The floor keeps every scale positive, since `run` divides by the scales.
    for (size_t i = 0; i < n; ++i)
        values[i] = std::max (a[i][i], 1.0e-20);
}
} // namespace

EvolutionSearch::EvolutionSearch (const SearchStep& start, const Steps& steps, double stepScale)
    : best (start),
      n (static_cast<size_t> (searchedDimensions (start.point))),
      mean (start.point.unit),
      sigma (stepScale),
      chosen (start.point)
{
    // The usual settings of the strategy for n dimensions.
    lambda = 4 + static_cast<int> (3.0 * std::log (static_cast<double> (n)));
    const int mu = lambda / 2;
    weights.resize (static_cast<size_t> (mu));
    for (int i = 0; i < mu; ++i)
        weights[static_cast<size_t> (i)] = std::log (mu + 0.5) - std::log (i + 1.0);
    const double weightSum = std::accumulate (weights.begin(), weights.end(), 0.0);
    double squares = 0.0;
    for (auto& w : weights)
    {
        w /= weightSum;
        squares += w * w;
    }
    muEff = 1.0 / squares;
    const auto dims = static_cast<double> (n);
    cSigma = (muEff + 2.0) / (dims + muEff + 5.0);
    dSigma = 1.0 + 2.0 * std::max (0.0, std::sqrt ((muEff - 1.0) / (dims + 1.0)) - 1.0) + cSigma;
    cc = (4.0 + muEff / dims) / (dims + 4.0 + 2.0 * muEff / dims);
    c1 = 2.0 / ((dims + 1.3) * (dims + 1.3) + muEff);
    // Capped so the old covariance's weight 1 - c1 - cMu never goes negative.
    cMu = std::min (1.0 - c1, 2.0 * (muEff - 2.0 + 1.0 / muEff) / ((dims + 2.0) * (dims + 2.0) + muEff));
    chiN = std::sqrt (dims) * (1.0 - 1.0 / (4.0 * dims) + 1.0 / (21.0 * dims * dims));

    // The covariance starts diagonal, with the given steps; sigma scales them all.
    basis = identity();
    covariance = {};
    for (size_t i = 0; i < n; ++i)
    {
        scales[i] = steps[i];
        covariance[i][i] = steps[i] * steps[i];
    }
}

void EvolutionSearch::recentre (const SearchStep& better)
{
    // Only a strictly lower total moves the search; sigma and the covariance stay as they are.
    if (better.score.total() >= best.score.total())
        return;
    best = better;
    mean = better.point.unit;
    chosen = better.point;
}

void EvolutionSearch::run (const EvaluateAll& evaluate, int evaluations, juce::Random& random)
{
    struct Sample
    {
        Vector x, y;
        double total = 0.0;
    };
    std::vector<Sample> samples (static_cast<size_t> (lambda));
    std::vector<FitPoint> points (samples.size());
    std::vector<Score> scores (samples.size());
    const auto mu = weights.size();

    // Only whole generations run: with 25 evaluations and lambda 10, two generations spend 20.
    for (int spent = 0; spent + lambda <= evaluations && ! converged(); spent += lambda)
    {
        for (auto& sample : samples)
        {
            Vector z {};
            for (size_t i = 0; i < n; ++i)
                z[i] = gaussian (random);
            sample.x = mean;
            sample.y = {};
            for (size_t i = 0; i < n; ++i)
            {
                double step = 0.0;
                for (size_t j = 0; j < n; ++j)
                    step += basis[i][j] * scales[j] * z[j];
                sample.x[i] = mirrorIntoUnit (mean[i] + sigma * step);
                // y is the step actually taken after mirroring, divided by sigma, so updates
                // follow the points that were scored.
                sample.y[i] = (sample.x[i] - mean[i]) / sigma;
            }
        }

        // The whole generation is drawn before any of it is scored, so scoring it at once
        // gives the search the same result as scoring it one by one.
        for (size_t k = 0; k < samples.size(); ++k)
        {
            points[k] = chosen;
            points[k].unit = samples[k].x;
            // The adjustment touches only the copy that is scored; sample.x and y keep the drawn
            // values.
            keepBodyEndPastSweep (points[k].unit);
        }
        evaluate (points, scores);
        for (size_t k = 0; k < samples.size(); ++k)
        {
            samples[k].total = scores[k].total();
            // Strictly lower totals only, so the first of equal scores stays best.
            if (samples[k].total < best.score.total())
                best = { points[k], scores[k] };
        }
        ++generation;

        // A stable sort keeps draw order among equal totals, so a seed always gives the same
        // ranking.
        std::stable_sort (samples.begin(), samples.end(),
                          [] (const Sample& a, const Sample& b) { return a.total < b.total; });

        Vector step {};
        for (size_t k = 0; k < mu; ++k)
            for (size_t i = 0; i < n; ++i)
                step[i] += weights[k] * samples[k].y[i];
        // The mean moves by sigma times the weighted average of the mu best steps.
        for (size_t i = 0; i < n; ++i)
            mean[i] += sigma * step[i];

        // C^(-1/2) step = B D^-1 B' step
        Vector rotated {}, whitened {};
        for (size_t j = 0; j < n; ++j)
        {
            double sum = 0.0;
            for (size_t i = 0; i < n; ++i)
                sum += basis[i][j] * step[i];
            rotated[j] = sum / scales[j];
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                whitened[i] += basis[i][j] * rotated[j];

        const double sigmaFactor = std::sqrt (cSigma * (2.0 - cSigma) * muEff);
        double pSigmaNorm = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            pSigma[i] = (1.0 - cSigma) * pSigma[i] + sigmaFactor * whitened[i];
            pSigmaNorm += pSigma[i] * pSigma[i];
        }
        pSigmaNorm = std::sqrt (pSigmaNorm);

        // Corrects for the path not yet reaching full length in early generations; generation is
        // at least 1 here, so decayed is positive.
        const double decayed = 1.0 - std::pow (1.0 - cSigma, 2.0 * generation);
        // hSigma stops the covariance path from growing while the step-size path is unusually
        // long.
        const bool hSigma = pSigmaNorm / std::sqrt (decayed) < (1.4 + 2.0 / (static_cast<double> (n) + 1.0)) * chiN;
        const double cFactor = std::sqrt (cc * (2.0 - cc) * muEff);
        for (size_t i = 0; i < n; ++i)
            pc[i] = (1.0 - cc) * pc[i] + (hSigma ? cFactor * step[i] : 0.0);

        // Makes up the variance the stalled path would have added.
        const double lost = hSigma ? 0.0 : cc * (2.0 - cc);
        for (size_t i = 0; i < n; ++i)
        {
            for (size_t j = 0; j <= i; ++j)
            {
                double rankMu = 0.0;
                for (size_t k = 0; k < mu; ++k)
                    rankMu += weights[k] * samples[k].y[i] * samples[k].y[j];
                covariance[i][j] =
                    (1.0 - c1 - cMu) * covariance[i][j] + c1 * (pc[i] * pc[j] + lost * covariance[i][j]) + cMu * rankMu;
                covariance[j][i] = covariance[i][j];
            }
        }

        // Sigma grows when the path is longer than chiN, the expected length of a random one, and
        // shrinks when shorter.
        sigma *= std::exp ((cSigma / dSigma) * (pSigmaNorm / chiN - 1.0));

        Vector values {};
        eigenDecompose (covariance, n, values, basis);
        for (size_t i = 0; i < n; ++i)
            scales[i] = std::sqrt (values[i]);
    }
}

// Uses the widest axis, so every direction's step must be tiny.
bool EvolutionSearch::converged() const noexcept
{
    // Steps far below anything audible.
    return sigma * *std::max_element (scales.begin(), scales.end()) < 1.0e-6;
}
} // namespace kickmatch
