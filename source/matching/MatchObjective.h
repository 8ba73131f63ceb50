#pragma once

#include "CandidateKick.h"
#include "KickAnalysis.h"
#include "MatchControl.h"
#include "MatchSpace.h"

// What the search minimises for one reference: how far a candidate's band levels are from
// the reference's (the score a match reports), plus how far the pitch it settles on is from
// the reference's, so that the search tunes the kick finer than third-octave bands hear.
namespace kickmatch
{
// dB of score per unit of |ln (pitch ratio)|: a kick 2 % flat costs 0.8 dB, an octave 28 dB.
inline constexpr float pitchWeight = 40.0f;

struct Score
{
    float distance = 0.0f; // levelDistance to the reference, dB
    float pitch = 0.0f;    // |ln (settled pitch / the reference's)|, over the reference's settled hops

    float total() const noexcept { return distance + pitchWeight * pitch; }
};

// A candidate's score and what it was measured from, for a refinement that fits the levels
// cell by cell.
struct Heard
{
    Score score;
    BandLevels levels;
    float settledPitch = 0.0f;
};

class MatchObjective
{
public:
    // With a control, every candidate counts towards its progress, and once it is cancelled
    // candidates score as far as can be without being rendered, so the search runs out fast.
    // The top transients, when given, must outlive the objective.
    explicit MatchObjective (const KickSound& referenceSound, MatchControl* matchControl = nullptr,
                             const TopSamples* topSamples = nullptr)
        : reference (referenceSound),
          control (matchControl),
          candidate (topSamples)
    {
    }

    Score evaluate (const FitPoint& point);
    Heard hear (const FitPoint& point);

    int getEvaluations() const noexcept { return evaluations; }

private:
    bool countAndCheckCancelled();
    Score scoreOf (const KickSound& sound) const noexcept;

    KickSound reference;
    MatchControl* control;
    CandidateKick candidate;
    int evaluations = 0;
};
} // namespace kickmatch
