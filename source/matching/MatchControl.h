#pragma once

#include <algorithm>
#include <atomic>

namespace kickmatch
{
// Lets another thread follow a running match and stop it.
struct MatchControl
{
    std::atomic<bool> cancelled { false };
    std::atomic<int> evaluations { 0 }; // candidates scored so far, of the settings' budget

    float progress (int budget) const noexcept
    {
        return budget > 0 ? std::min (1.0f, static_cast<float> (evaluations.load()) / static_cast<float> (budget))
                          : 0.0f;
    }
};
} // namespace kickmatch
