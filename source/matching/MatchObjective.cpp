#include "MatchObjective.h"

#include "KickDistance.h"

#include <cmath>

namespace kickmatch
{
namespace
{
constexpr float missingPitch = 0.6931472f; // an octave
constexpr float cancelledDistance = 1.0e6f;
} // namespace

Score MatchObjective::evaluate (const FitPoint& point)
{
    return evaluate (paramsFor (point));
}

Score MatchObjective::evaluate (const KickParams& params)
{
    ++evaluations;
    if (control != nullptr)
    {
        ++control->evaluations;
        if (control->cancelled.load (std::memory_order_relaxed))
            return { cancelledDistance, missingPitch };
    }
    const auto sound = candidate.listen (params, reference.settled, reference.levelHops);
    Score score;
    score.distance = levelDistance (reference.levels, sound.levels);
    if (reference.settledPitch > 0.0f)
    {
        const float pitch = sound.settledPitch;
        score.pitch = pitch > 0.0f ? std::abs (std::log (pitch / reference.settledPitch)) : missingPitch;
    }
    return score;
}
} // namespace kickmatch
