#pragma once

#include <vector>

// The kick in a reference recording: from its onset, without the DC offset it rests at, and
// up to the next hit when it holds more than one (a loop, a take of several hits). The next
// hit is no part of the kick: heard as its tail, it would ask for a kick that swells again.
namespace kickmatch
{
struct FirstHit
{
    std::vector<float> samples; // empty when the recording is silent
    // Whether the recording went on with another hit, where the samples now end: past that
    // point the kick's own tail is unknown, not silent.
    bool cut = false;
};

// A new hit starts where the level, over 10 ms hops, climbs at least 15 dB above the quietest
// it fell to since the loudest so far, back to within 12 dB of that loudest, 50 ms or more
// after the onset. A kick's tail may wander by a few dB (a beat between body and sub, a flam,
// hiss) but does not climb back that far. Hits so close together that the first has not
// fallen 15 dB when the next comes are heard as one, and so is a soft hit before one more
// than 6 dB louder: that is a lead-in before the kick, not a kick of its own.
int nextHitFrame (const float* kick, int count, double sampleRate);

FirstHit firstHitOf (const float* samples, int count, double sampleRate);

// How many of the level hops end within a kick of `frames` frames at sampleRate.
int hopsWithin (int frames, double sampleRate) noexcept;
} // namespace kickmatch
