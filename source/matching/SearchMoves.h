#pragma once

#include "EvolutionSearch.h"

#include <vector>

// Moves of the search that try a handful of discrete alternatives around its best point,
// where a gradual search would have to cross many bad points to get from one to another.
// Each scores its alternatives together through `evaluate`, on every core it offers.
namespace kickmatch
{
// The point's settings without distortion and under every mode at a few drives: the best
// for each choice, the point itself first, then no distortion and the modes in order.
std::vector<SearchStep> screenDistortions (const SearchStep& from, const EvolutionSearch::EvaluateAll& evaluate);

// The best of every top transient 1 ... `tops` laid over `from` at a few levels, all scored
// at once, when it comes clearly closer than `from` (by a tenth, at least 0.3 dB), or at all
// where `from` is more than 3 dB off; else `from`.
SearchStep screenTops (const SearchStep& from, int tops, const EvolutionSearch::EvaluateAll& evaluate);

// The best of `from` and `from` with one of its EQ bands that is a shelf made a peak, at
// each of a grid of frequencies over a drum's modes, Qs and gains. A peak at 0 dB is as flat
// as a shelf, so the search can take back one that helped only by a little. Tries nothing
// when that would take more than `most` candidates.
SearchStep screenPeaks (const SearchStep& from, int most, const EvolutionSearch::EvaluateAll& evaluate);

// The best of screenDistortions.
SearchStep screenDistortion (const SearchStep& from, const EvolutionSearch::EvaluateAll& evaluate);

// The best point with its sweep running a fraction of a cycle more or less, through one
// whole turn of the phase between the body and the sub oscillator.
SearchStep scanSweepPhase (const SearchStep& from, const EvolutionSearch::EvaluateAll& evaluate);

// The point with its sweep replaced by each of a grid of sweeps (start pitch, time and
// curve over their usual ranges), the body's end kept: for references whose pitch track
// misleads the first guess, as a folded or clipped waveform's zero crossings do.
SearchStep scanSweepShapes (const SearchStep& from, const EvolutionSearch::EvaluateAll& evaluate);

// The point moved along each dimension of the synthesis in turn to the best of a few points
// up to `reach` typical steps either way: big moves in one setting at a time, which set right
// what the analysis misjudged before the evolution search refines all settings together.
// The EQ is left to the searches: scanned this early, its shelves would make up for what the
// first guess lacks (it has no drive), at their limits, and every distortion choice would
// then start from a kick bent to sound undriven, where the right one is no longer the best.
SearchStep scanSynthesisDimensions (const SearchStep& from, double reach, const EvolutionSearch::EvaluateAll& evaluate);

// Steps for the evolution search that each change the score by about a decibel: a
// dimension's typical step, longer where a typical step is hardly heard around `at` and
// shorter where it is heard strongly, so the search starts with its steps in proportion.
EvolutionSearch::Steps measureSteps (const SearchStep& at, const EvolutionSearch::EvaluateAll& evaluate);
} // namespace kickmatch
