#pragma once

#include <memory>
#include <vector>

#include "MatchObjective.h"

namespace kickmatch
{
// Scores many candidates at once on several threads. Each thread has an objective of its own
// (a candidate kick renders into buffers of its own), and every score lands in its
// candidate's place, so the result is the same whatever the number of threads.
class ParallelScorer
{
public:
    // `threads` of at least 1.
    ParallelScorer (const KickSound& reference, int threads, MatchControl* control = nullptr,
                    const TopSamples* topSamples = nullptr);

    // scores[i] for points[i].
    void score (const std::vector<FitPoint>& points, std::vector<Score>& scores);

    // heard[i] for points[i], with the levels each score was measured from.
    void hear (const std::vector<FitPoint>& points, std::vector<Heard>& heard);

    int getEvaluations() const noexcept;

private:
    // Runs `each` (objective, index) for every index below `count`, spread over the threads.
    template <typename Each>
    void forEach (size_t count, const Each& each);

    std::vector<std::unique_ptr<MatchObjective>> objectives;
};
} // namespace kickmatch
