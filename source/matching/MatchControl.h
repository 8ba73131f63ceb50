#pragma once

#include <algorithm>
#include <atomic>

namespace kickmatch
{
// Lets another thread follow a running match and stop it.
struct MatchControl
{
    std::atomic<bool> cancelled { false };
    std::atomic<int> evaluations { 0 }; // candidates scored so far
    // The most the match will score: the settings' budget, or fewer for a long reference,
    // which the match sets once it has heard it. 0: not known yet.
    std::atomic<int> budget { 0 };

    float progress() const noexcept
    {
        const int most = budget.load();
        return most > 0 ? std::min (1.0f, static_cast<float> (evaluations.load()) / static_cast<float> (most)) : 0.0f;
    }
};
} // namespace kickmatch
