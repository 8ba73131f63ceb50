/*
 * Scores candidate settings against one reference: each call renders the candidate and measures
 * its band-level distance and settled-pitch distance, with hear also keeping the levels and pitch
 * for refinement. Every call is counted first; once the control is cancelled, candidates get a
 * fixed poor score without rendering.
 */
#include "MatchObjective.h"

#include "KickDistance.h"

#include <cmath>

namespace kickmatch
{
namespace
{
// Pitch term for a candidate with no settled pitch, ln 2; at pitchWeight 40 it adds about 28 dB.
constexpr float missingPitch = 0.6931472f; // an octave
constexpr float cancelledDistance = 1.0e6f;
} // namespace

Score MatchObjective::evaluate (const FitPoint& point)
{
    if (countAndCheckCancelled())
        return { cancelledDistance, missingPitch };
    return scoreOf (candidate.listen (paramsFor (point), reference.settled, reference.levelHops, ampEnvelopeFor (point),
                                      pitchEnvelopeFor (point)));
}

Heard MatchObjective::hear (const FitPoint& point)
{
    Heard heard;
    if (countAndCheckCancelled())
    {
        heard.score = { cancelledDistance, missingPitch };
        return heard;
    }
    const auto sound = candidate.listen (paramsFor (point), reference.settled, reference.levelHops,
                                         ampEnvelopeFor (point), pitchEnvelopeFor (point));
    heard.score = scoreOf (sound);
    heard.levels = sound.levels;
    heard.settledPitch = sound.settledPitch;
    return heard;
}

bool MatchObjective::countAndCheckCancelled()
{
    // Counted before the cancel check, so cancelled candidates still advance progress.
    ++evaluations;
    if (control == nullptr)
        return false;
    ++control->evaluations;
    return control->cancelled.load (std::memory_order_relaxed);
}

Score MatchObjective::scoreOf (const KickSound& sound) const noexcept
{
    Score score;
    score.distance = levelDistance (reference.levels, sound.levels);
    // A reference without settled pitch leaves pitch at 0, so only levels count.
    if (reference.settledPitch > 0.0f)
    {
        const float pitch = sound.settledPitch;
        score.pitch = pitch > 0.0f ? std::abs (std::log (pitch / reference.settledPitch)) : missingPitch;
    }
    return score;
}
} // namespace kickmatch
