#pragma once

#include <cstdint>

#include "KickAnalysis.h"
#include "MatchControl.h"
#include "MatchObjective.h"
#include "engine/KickParams.h"

// From a reference kick to the settings of the synthesized kick that sounds closest to it.
namespace kickmatch
{
struct MatchSettings
{
    // Candidates the search may render; the moves before the search itself take about 500.
    int evaluations = 5000;
    uint32_t seed = 0x6b69636b;
    // Threads that score candidates at once; 0 uses every core. The match is the same
    // whatever the number.
    int threads = 0;
    // Set from another thread to follow or cancel the match; none when null.
    MatchControl* control = nullptr;
    // The bank's top transients, in bank order, which the match may lay over the kick (the
    // files layer loads them: see getTopBank); empty, the top layer stays off.
    TopSamples topSamples;
};

// A match further than this from its reference is only a rough likeness of it.
inline constexpr float roughMatchDb = 10.0f;

struct MatchResult
{
    KickCheck check = KickCheck::kick; // anything else: no kick to match, nothing else is set
    KickParams params;
    Score score;
    int evaluations = 0;
    bool cancelled = false; // stopped through its control: the settings are not a match
};

// Matches the kick in samples[0 ... count - 1] at sampleRate (mono, its onset anywhere; at
// another rate than the candidates' 44100 Hz it is resampled first). Single-threaded and
// seeded: the same reference always gives the same settings, whatever the number of threads.
// Once its control is cancelled, a match stops within a generation of candidates.
MatchResult matchKick (const float* samples, int count, double sampleRate, const MatchSettings& settings = {});
} // namespace kickmatch
