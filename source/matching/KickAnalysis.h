#pragma once

#include <array>
#include <vector>

#include "BandLevels.h"
#include "KickCheck.h"
#include "PitchTrack.h"
#include "ReferenceOnset.h"

// What the matcher reads from a kick, the reference and every candidate alike.
namespace kickmatch
{
// Mean-square level of consecutive 10 ms hops in dB, for `hops` hops from samples[0].
std::vector<float> hopPowerDb (const float* samples, int count, double sampleRate, int hops);

// The hops that cover a kick's sound: up to its last hop with a cell above the floor, and a
// margin after it (a third longer, at least 100 ms) in which a longer kick shows.
int reachOf (const BandLevels& levels) noexcept;

// Hops quieter than this, relative to the kick's loudest, are too quiet for their pitch to
// count in the pitch track, which reads zero crossings.
inline constexpr float pitchGateDb = -40.0f;

// The settled pitch is read down to here. Body and sub share the end pitch but decay apart,
// and while their levels cross, the phase of their sum slides and the pitch seems to bend;
// it settles once one of them is left, often only late in the tail.
inline constexpr float settledGateDb = -55.0f;

struct KickSound
{
    BandLevels levels;
    // The hops its levels were measured over: a reference's reach up to its last sounding
    // cell and a margin after it, in which a candidate that rings on longer is heard.
    int levelHops = numLevelHops;
    PitchTrack pitch;                    // hop by hop, for the first guess; left empty for candidates
    std::array<float, numHops> hopDb {}; // level of each hop, dB relative to the loudest hop
    HopSet settled {};                   // where the kick has settled on its end pitch
    float settledPitch = 0.0f;           // its pitch there (periodPitch), 0 when unclear
};

// The hops of a kick down to `gateDb` below its loudest.
HopSet audibleHops (const KickSound& sound, float gateDb = pitchGateDb) noexcept;

// Analyses kicks at one sample rate, from their onset; one analyser serves one thread.
class KickAnalyser
{
public:
    explicit KickAnalyser (double sampleRate) : bands (sampleRate) {}

    // The kick's onset must lie in samples[0 ... count - 1] (see findOnset). A candidate is
    // given the reference's settled hops and heard there, over the reference's level hops; a
    // reference finds its own, the last third of its hops down to settledGateDb, and its
    // reach, and gets its pitch track as well.
    KickSound analyse (const float* samples, int count, const HopSet* settled = nullptr, int levelHops = numLevelHops);

    double getSampleRate() const noexcept { return bands.getSampleRate(); }
    int getFramesNeeded (int levelHops = numLevelHops) const noexcept { return bands.getFramesNeeded (levelHops); }

private:
    BandLevelAnalyser bands;
};
} // namespace kickmatch
