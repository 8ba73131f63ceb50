#pragma once

// Where the kick in a recording starts, past what a recording adds before the hit: a DC
// offset (an overdrive leaves one) and hiss. Clean references, silent or cut at the hit,
// keep the onset findOnset gives them.
namespace kickmatch
{
// The first frame whose magnitude reaches a fiftieth of the kick's peak; -1 when the peak
// is below -120 dB, which is silence. Enough for a clean kick, as every candidate is.
int findOnset (const float* samples, int count) noexcept;

struct ReferenceOnset
{
    int frame = -1;  // -1 when the recording is silent
    float dc = 0.0f; // the level the recording rests at before the hit, to subtract
};

// The DC is the mean of the quietest 5 ms before the hit, and the noise floor its spread
// there. The onset is the first frame that stands out from both: well above the floor and
// a fiftieth of the peak, or at least halfway to the peak.
ReferenceOnset findReferenceOnset (const float* samples, int count) noexcept;
} // namespace kickmatch
