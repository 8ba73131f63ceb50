#pragma once

// Whether a recording holds a kick the matcher can work from, and if not, why not.
namespace kickmatch
{
enum class KickCheck
{
    kick,
    silent,
    noClearOnset,
    steadyTone, // a held pitch at a held level
    noDecay,    // neither the level nor the pitch falls
    noLowEnd    // nothing below about 150 Hz: a hi-hat, a cymbal, a click alone
};

// The kick starts at its onset past any DC offset and hiss before it (findReferenceOnset)
// and at once: within 20 ms it comes within 20 dB of its loudest 10 ms. A slow swell, or
// a quiet lead-in before the real hit, has no clear onset. Then it falls: its level or its
// pitch drops within 300 ms of its loudest, or, held longer as a long 808 holds its sub, the
// level dies away later; noise or a drone that still sounds as loud a second on is no kick.
// And its weight is low: what lies below 150 Hz is no more than 24 dB under the whole.
KickCheck checkKick (const float* samples, int count, double sampleRate);
} // namespace kickmatch
