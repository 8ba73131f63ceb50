#include "ReferenceOnset.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace kickmatch
{
namespace
{
constexpr float silencePeak = 1.0e-6f;
constexpr float onsetFraction = 0.02f;

// The hit is surely under way where the recording first reaches half its peak.
constexpr float hitFraction = 0.5f;

// A stretch quieter than this below the peak can only be the lead-in, not the kick.
constexpr float floorFraction = 0.1f;

// Hiss peaks at about four times its RMS even over seconds; the quietest stretch reads a
// little under the true floor.
constexpr float floorMargin = 8.0f;

constexpr int floorWindow = 220; // 5 ms at 44.1 kHz; any rate will do for a lead-in

struct Stretch
{
    float mean = 0.0f;
    float spread = 0.0f; // RMS about the mean
};

Stretch measure (const float* samples, int from) noexcept
{
    double sum = 0.0, squares = 0.0;
    for (int n = from; n < from + floorWindow; ++n)
    {
        sum += samples[n];
        squares += static_cast<double> (samples[n]) * samples[n];
    }
    const double mean = sum / floorWindow;
    const double variance = std::max (0.0, squares / floorWindow - mean * mean);
    return { static_cast<float> (mean), static_cast<float> (std::sqrt (variance)) };
}

// The largest distance from centre: from the extremes, which the vector operations find
// several samples at a time (every candidate of a match is searched for its onset).
float peakAbout (const float* samples, int count, float centre) noexcept
{
    if (count <= 0)
        return 0.0f;
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, count);
    return std::max (std::abs (range.getStart() - centre), std::abs (range.getEnd() - centre));
}
} // namespace

int findOnset (const float* samples, int count) noexcept
{
    const float peak = peakAbout (samples, count, 0.0f);
    if (peak < silencePeak)
        return -1;

    int onset = 0;
    while (std::abs (samples[onset]) < onsetFraction * peak)
        ++onset;
    return onset;
}

ReferenceOnset findReferenceOnset (const float* samples, int count) noexcept
{
    const float rawPeak = peakAbout (samples, count, 0.0f);
    if (rawPeak < silencePeak)
        return {};

    int hit = 0;
    while (std::abs (samples[hit]) < hitFraction * rawPeak)
        ++hit;

    // The quietest whole stretch of the lead-in, if there is one.
    Stretch lead;
    bool found = false;
    for (int from = 0; from + floorWindow <= hit; from += floorWindow)
    {
        const auto stretch = measure (samples, from);
        if (! found || stretch.spread < lead.spread)
            lead = stretch;
        found = true;
    }
    if (! found || std::abs (lead.mean) + lead.spread > floorFraction * rawPeak)
        lead = {};

    const float peak = peakAbout (samples, count, lead.mean);
    if (peak < silencePeak)
        return {};
    // Under loud hiss the hit is at least where the kick reaches half its peak.
    const float threshold = std::min (std::max (onsetFraction * peak, floorMargin * lead.spread), hitFraction * peak);

    ReferenceOnset onset { 0, lead.mean };
    while (std::abs (samples[onset.frame] - lead.mean) < threshold)
        ++onset.frame;
    return onset;
}
} // namespace kickmatch
