#pragma once

#include "KickAnalysis.h"
#include "MatchSpace.h"

namespace kickmatch
{
// Where the search starts, read from the reference without rendering anything: the end
// pitch from its settled pitch, the sweep fitted to its pitch track, the body and decay
// from its level hop by hop; click, tone and sub at moderate values, no drive.
FitPoint initialGuess (const KickSound& reference);
} // namespace kickmatch
