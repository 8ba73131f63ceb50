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
    // A reference that rings longer than fullBudgetReachSeconds gets fewer, in proportion.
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

// Each candidate is heard as far as the reference reaches (its last sounding cell and a margin
// after it), so a long reference makes every candidate dearer. Past this reach the budget
// shrinks in proportion, down to half of it, so that a ringing kick's match takes about as
// long as one of this reach: the longest kicks lose little by it. Below half, a kick ringing
// for seconds no longer found how its level falls.
inline constexpr double fullBudgetReachSeconds = 1.4;
inline constexpr double smallestBudgetShare = 0.5;

// The candidates a match of a reference reaching `reachSeconds` may render.
int budgetFor (int evaluations, double reachSeconds) noexcept;

// A match further than this from its reference is only a rough likeness of it.
inline constexpr float roughMatchDb = 10.0f;

struct MatchResult
{
    KickCheck check = KickCheck::kick; // anything else: no kick to match, nothing else is set
    KickParams params;
    // The amplitude envelope the settings go with: empty unless the match fitted a knee.
    std::vector<EnvelopePoint> ampEnvelope;
    // The pitch envelope they go with: empty unless the match bent the sweep (sweepBendRate).
    std::vector<EnvelopePoint> pitchEnvelope;
    Score score;
    int evaluations = 0;
    bool cancelled = false; // stopped through its control: the settings are not a match
    // When the reference went on with another hit: how long the first hit lasts, which alone
    // was matched. 0 for a reference of one hit.
    double firstHitSeconds = 0.0;
};

// Matches the kick in samples[0 ... count - 1] at sampleRate (mono, its onset anywhere; at
// another rate than the candidates' 44100 Hz it is resampled first). Single-threaded and
// seeded: the same reference always gives the same settings, whatever the number of threads.
// Once its control is cancelled, a match stops within a generation of candidates.
MatchResult matchKick (const float* samples, int count, double sampleRate, const MatchSettings& settings = {});
} // namespace kickmatch
