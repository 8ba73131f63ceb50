#include "FirstHit.h"

#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>

namespace kickmatch
{
namespace
{
constexpr float riseDb = 15.0f;
constexpr float nearLoudestDb = 12.0f;
constexpr int earliestHop = 5; // 50 ms: a flam or a beater's double strike belongs to the kick

// A far louder hit after a soft one is the kick itself, and what comes before it a lead-in,
// which the onset check judges: the soft hit is not the kick to match.
constexpr float louderAtMostDb = 6.0f;
constexpr int hitHops = 5; // where the next hit reaches its loudest
} // namespace

int nextHitFrame (const float* kick, int count, double sampleRate)
{
    const auto hopFrames = hopSeconds * sampleRate;
    const int hops = static_cast<int> (std::ceil (count / hopFrames));
    const auto db = hopPowerDb (kick, count, sampleRate, hops);

    float loudest = db.empty() ? 0.0f : db.front(), quietest = loudest;
    for (int h = 1; h < hops; ++h)
    {
        const auto level = db[static_cast<size_t> (h)];
        if (h >= earliestHop && level >= quietest + riseDb && level >= loudest - nearLoudestDb)
        {
            const auto next = db.begin() + h;
            if (*std::max_element (next, next + std::min (hitHops, hops - h)) > loudest + louderAtMostDb)
                return count;
            // The rise may have begun late in the hop before: cut there, losing at most 10 ms
            // of the first kick's tail rather than keeping the start of the next.
            return std::min (count, static_cast<int> (std::ceil ((h - 1) * hopFrames - 1.0e-9)));
        }
        if (level > loudest)
            loudest = quietest = level;
        quietest = std::min (quietest, level);
    }
    return count;
}

FirstHit firstHitOf (const float* samples, int count, double sampleRate)
{
    FirstHit hit;
    const auto onset = findReferenceOnset (samples, count);
    if (onset.frame < 0)
        return hit;

    hit.samples.assign (samples + onset.frame, samples + count);
    for (auto& sample : hit.samples)
        sample -= onset.dc;
    const int length = static_cast<int> (hit.samples.size());
    const int end = nextHitFrame (hit.samples.data(), length, sampleRate);
    hit.cut = end < length;
    hit.samples.resize (static_cast<size_t> (end));
    return hit;
}

int hopsWithin (int frames, double sampleRate) noexcept
{
    int hops = 0;
    while (hops < numLevelHops && hopStart (hops + 1, sampleRate) <= frames)
        ++hops;
    return hops;
}
} // namespace kickmatch
