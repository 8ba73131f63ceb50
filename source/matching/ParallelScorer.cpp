/*
 * Spreads the scoring of a batch of candidate points over a pool of objectives, one per thread.
 * forEach hands out indices from a shared atomic counter: the calling thread works with the first
 * objective and helper threads with the rest, all joined before it returns. Each result is written
 * to its own index, and getEvaluations adds up the counts of all the objectives.
 */
#include "ParallelScorer.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace kickmatch
{
ParallelScorer::ParallelScorer (const KickSound& reference, int threads, MatchControl* control,
                                const TopSamples* topSamples)
{
    // Builds at least one objective, even when `threads` is 0 or negative.
    for (int i = 0; i < std::max (threads, 1); ++i)
        objectives.push_back (std::make_unique<MatchObjective> (reference, control, topSamples));
}

template <typename Each>
void ParallelScorer::forEach (size_t count, const Each& each)
{
    std::atomic<size_t> next { 0 };
    const auto work = [count, &each, &next] (MatchObjective& objective)
    {
        // Each next++ claims an index no other thread gets, and a thread stops at the first claim
        // at or past `count`.
        for (size_t i = next++; i < count; i = next++)
            each (objective, i);
    };

    // A generation is a dozen candidates of a few milliseconds each: threads started for it
    // cost little beside them, and none is left waiting between generations.
    std::vector<std::thread> helpers;
    // Starts no more helpers than count - 1. With count 2 and 8 objectives only one helper starts,
    // and with count 0 none do.
    for (size_t t = 1; t < objectives.size() && t < count; ++t)
        helpers.emplace_back (work, std::ref (*objectives[t]));
    work (*objectives.front());
    for (auto& helper : helpers)
        helper.join();
}

void ParallelScorer::score (const std::vector<FitPoint>& points, std::vector<Score>& scores)
{
    // Resized before any thread starts, so writing scores[i] never reallocates under another
    // thread.
    scores.resize (points.size());
    forEach (points.size(), [&] (MatchObjective& objective, size_t i) { scores[i] = objective.evaluate (points[i]); });
}

void ParallelScorer::hear (const std::vector<FitPoint>& points, std::vector<Heard>& heard)
{
    heard.resize (points.size());
    forEach (points.size(), [&] (MatchObjective& objective, size_t i) { heard[i] = objective.hear (points[i]); });
}

int ParallelScorer::getEvaluations() const noexcept
{
    int total = 0;
    for (const auto& objective : objectives)
        total += objective->getEvaluations();
    return total;
}
} // namespace kickmatch
