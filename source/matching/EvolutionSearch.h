#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "MatchObjective.h"
#include "MatchSpace.h"

namespace kickmatch
{
struct SearchStep
{
    FitPoint point;
    Score score;
};

// A covariance matrix adaptation evolution strategy over the unit cube. Each generation
// samples candidates around the mean from a normal distribution, moves the mean toward the
// best of them and learns from their steps which directions pay, so settings that trade off
// against each other (a longer sweep against a lower start pitch) are searched together.
// Samples outside the cube are mirrored back into it. A sample whose body would end before
// its sweep is scored, and kept as the best, lifted onto the edge where it ends just after
// (keepBodyEndPastSweep): the same kick, from which the moves that change one setting at a
// time find the body's end meaningful again; the search itself learns from the sample as
// drawn, since lifting them all onto the edge would squeeze its steps there. The distortion,
// the top transient and the shape of each EQ band stay those of the point the search started
// from or was last recentred on. The knee's settings are searched only when the starting
// point has a knee; without one, they are left as they are. The same random sequence gives
// the same result.
class EvolutionSearch
{
public:
    using Vector = std::array<double, numFitDimensions>;
    using Matrix = std::array<Vector, numFitDimensions>;
    using Steps = Vector;
    // Scores a generation's candidates, scores[i] for points[i]; it may score them all at once.
    using EvaluateAll = std::function<void (const std::vector<FitPoint>& points, std::vector<Score>& scores)>;

    // The first steps are `steps` (on the unit scale of each dimension) times `stepScale`.
    EvolutionSearch (const SearchStep& start, const Steps& steps, double stepScale);

    // Runs whole generations while they fit into `evaluations` candidates, or until the
    // steps have shrunk to nothing.
    void run (const EvaluateAll& evaluate, int evaluations, juce::Random& random);

    // Carries on from a point found by other means when it beats the best so far, keeping
    // what the search has learnt about the directions.
    void recentre (const SearchStep& better);

    // Takes `best` as the best so far whatever its score: the search goes on against another
    // objective, which has scored the best point anew.
    void rehear (const SearchStep& rescored) noexcept { best = rescored; }

    const SearchStep& getBest() const noexcept { return best; }
    bool converged() const noexcept;

private:
    SearchStep best;
    size_t n; // the dimensions searched: the first n of the point's, the knee's among them or not
    Vector mean, pSigma {}, pc {}, scales {};
    Matrix covariance {}, basis {};
    double sigma;
    FitPoint chosen; // the point's choices that the search does not move: its samples start from it
    int generation = 0;
    int lambda = 0;
    std::vector<double> weights;
    double muEff = 0.0, cSigma = 0.0, dSigma = 0.0, cc = 0.0, c1 = 0.0, cMu = 0.0, chiN = 0.0;
};
} // namespace kickmatch
