/*
 * Builds the point the search starts from using only the reference's analysis, without rendering
 * anything. initialGuess first sets the end pitch. fitSweep then grid-searches start pitch, sweep
 * time and curve against the audible pitch track, and fitDecay fits a straight line to the level's
 * fall to get decay and hold. The order matters: fitSweep's lowest start pitch is read from the
 * end pitch, and fitDecay subtracts the fitted sweep time from the hold's end.
 */
#include "InitialGuess.h"

#include "engine/KickVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kickmatch
{
namespace
{
struct TrackPoint
{
    double seconds;
    double logHz;
};

// Times a hop by its middle, half a hop in: with 10 ms hops, hop 0 sits at 5 ms and hop 2 at 25
// ms.
double hopCentre (size_t hop)
{
    return (static_cast<double> (hop) + 0.5) * hopSeconds;
}

// The pitch at the audible hops, in time order.
std::vector<TrackPoint> audibleTrack (const KickSound& reference)
{
    const auto audible = audibleHops (reference);
    std::vector<TrackPoint> track;
    // Hops the tracker gave no pitch (0 Hz) are left out, as are those below the pitch gate, so
    // the track may have gaps or be empty.
    for (size_t h = 0; h < reference.pitch.hz.size(); ++h)
        if (audible[h] && reference.pitch.hz[h] > 0.0f)
            track.push_back ({ hopCentre (h), std::log (static_cast<double> (reference.pitch.hz[h])) });
    return track;
}

// Start pitch, sweep time and curve whose sweep follows the track closest (in log pitch),
// from a grid over each.
void fitSweep (const std::vector<TrackPoint>& track, KickParams& params)
{
    // 32 × 32 × 12 = 12288 trials, each checked at every track point.
    constexpr int pitchSteps = 32, timeSteps = 32, curveSteps = 12;
    // Keeps the start at least 5% above the end pitch and never below 30 Hz, so every trial sweeps
    // down: with a 50 Hz end, starts run from 52.5 Hz to 12 kHz in equal ratios.
    const double lowStart = std::max (params[ParamIndex::fend] * 1.05, 30.0);
    const double highStart = 12000.0;
    const double lowTime = 3.0, highTime = 2000.0;

    double bestError = 1.0e300;
    KickParams trial = params;
    for (int i = 0; i < pitchSteps; ++i)
    {
        trial[ParamIndex::fstart] =
            static_cast<float> (lowStart * std::pow (highStart / lowStart, i / (pitchSteps - 1.0)));
        for (int j = 0; j < timeSteps; ++j)
        {
            trial[ParamIndex::tsweep] =
                static_cast<float> (lowTime * std::pow (highTime / lowTime, j / (timeSteps - 1.0)));
            for (int k = 0; k < curveSteps; ++k)
            {
                trial[ParamIndex::vsweep] = static_cast<float> (0.05 + 0.95 * k / (curveSteps - 1.0));
                const BodyShape body (trial);
                double error = 0.0;
                for (const auto& point : track)
                {
                    const auto hz = static_cast<double> (body.curvePitchAt (point.seconds));
                    // Errors in log pitch weigh a ratio the same at any pitch: 10% sharp at 1 kHz
                    // costs as much as 10% sharp at 50 Hz.
                    error += std::abs (std::log (hz) - point.logHz);
                }
                // Strictly less keeps the earliest grid point among ties; on an empty track every
                // trial scores 0, so the lowest start, 3 ms and curve 0.05 win.
                if (error < bestError)
                {
                    bestError = error;
                    params[ParamIndex::fstart] = trial[ParamIndex::fstart];
                    params[ParamIndex::tsweep] = trial[ParamIndex::tsweep];
                    params[ParamIndex::vsweep] = trial[ParamIndex::vsweep];
                }
            }
        }
    }
}

// Body and decay from the level: a straight fall in dB after the hold, 60 dB per decay time.
void fitDecay (const KickSound& reference, KickParams& params)
{
    const auto& db = reference.hopDb;
    const auto loudest = static_cast<size_t> (std::max_element (db.begin(), db.end()) - db.begin());

    size_t fallStart = loudest;
    // Stops at the first hop at or below -6 dB, or at the last hop.
    while (fallStart + 1 < db.size() && db[fallStart] > -6.0f)
        ++fallStart;

    // Least squares over the fall between -6 dB and -50 dB.
    double count = 0.0, sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    for (size_t h = fallStart; h < db.size() && db[h] > -50.0f; ++h)
    {
        const double t = hopCentre (h);
        count += 1.0;
        sumT += t;
        sumL += db[h];
        sumTT += t * t;
        sumTL += t * db[h];
    }
    const double denominator = count * sumTT - sumT * sumT;
    // Slope in dB per second; with fewer than two hops in the fall it is taken as 60 dB in 0.2 s.
    const double slope = count >= 2.0 && denominator > 0.0 ? (count * sumTL - sumT * sumL) / denominator : -60.0 / 0.2;

    // A slope of -120 dB/s gives a decay of 0.5 s; slopes shallower than -30 dB/s give 2 s.
    const double decaySeconds = slope < -30.0 ? 60.0 / -slope : 2.0;
    // Steps back from the first fallen hop by the time the fitted line takes to fall 6 dB: hop 10
    // (105 ms) at -120 dB/s gives 105 − 50 = 55 ms.
    const double holdEnd = hopCentre (fallStart) - 6.0 / std::max (-slope, 30.0);
    params[ParamIndex::tdecay] = static_cast<float> (decaySeconds * 1000.0);
    // The hold counts from the sweep's end: a 55 ms hold end after a 20 ms sweep gives 35 ms, and
    // never less than 1 ms.
    params[ParamIndex::tend] = static_cast<float> (std::max (holdEnd * 1000.0 - params[ParamIndex::tsweep], 1.0));
}
} // namespace

FitPoint initialGuess (const KickSound& reference)
{
    KickParams params;
    // A settled pitch of 0 means none was clear, so 50 Hz is used.
    params[ParamIndex::fend] =
        std::clamp (reference.settledPitch > 0.0f ? reference.settledPitch : 50.0f, 20.0f, 200.0f);
    fitSweep (audibleTrack (reference), params);
    fitDecay (reference, params);
    params[ParamIndex::click] = 0.2f;
    params[ParamIndex::tone] = 12000.0f;
    params[ParamIndex::subosc] = 0.1f;
    params[ParamIndex::drive] = 0.0f;
    return pointFor (params);
}
} // namespace kickmatch
