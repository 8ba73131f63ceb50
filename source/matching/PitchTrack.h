#pragma once

#include <array>

#include "BandLevels.h"

// The pitch of a kick, finer than third-octave bands can tell 45 Hz from 46 Hz.
//
// Hop by hop it is read from the waveform's periods: between two upward zero crossings
// (placed between samples by linear interpolation, after a 10 Hz high-pass that removes any
// DC offset) lies one period, and a hop's pitch is that of the period around its centre.
namespace kickmatch
{
struct PitchTrack
{
    std::array<float, numHops> hz {}; // 0 where no whole period covers the hop's centre
};

// The track of a kick whose onset is samples[0].
PitchTrack trackPitch (const float* samples, int count, double sampleRate);

using HopSet = std::array<bool, numHops>;

// The pitch a kick settles on, over the stretch from the first to the last hop in `hops`:
// the period by autocorrelation (at about 5.5 kHz, refined between lags), which holds
// where zero crossings wander: a clipped or folded waveform, a tail riding on the slow
// swing that a high-pass leaves. 0 when the stretch holds no clear period between 18 Hz
// and 220 Hz, or less than two of them.
float periodPitch (const float* samples, int count, double sampleRate, const HopSet& hops);
} // namespace kickmatch
