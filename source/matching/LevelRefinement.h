#pragma once

#include "EvolutionSearch.h"

#include <functional>
#include <vector>

// A refinement that fits a candidate's band levels to the reference's cell by cell. Close
// to the kick the levels change smoothly with every setting, and a model of how each cell
// moves with each setting finds in a few steps what an evolution search, which learns only
// from the ranks of its candidates, takes hundreds of generations to home in on.
namespace kickmatch
{
// Hears candidates, heard[i] for points[i]; it may hear them all at once.
using HearAll = std::function<void (const std::vector<FitPoint>& points, std::vector<Heard>& heard)>;

// Levenberg-Marquardt steps from `from`, whose score must be against `reference`. Each step
// measures how the levels of the cells either kick holds above the floor, and the pitch,
// move with each setting; fits them in least squares, each difference weighed so that its
// square is its absolute size, as the score counts it; hears the model's steps under several
// dampings at once and goes on from the best while it comes closer by the match's own score.
// Whole sweep cycles, which move the kick only in whole steps, and the drive of an
// undistorted point stay as they are. Spends at most `evaluations` candidates; returns the
// best point heard, or `from`.
SearchStep refineLevels (const SearchStep& from, const KickSound& reference, const HearAll& hear, int evaluations);
} // namespace kickmatch
