#pragma once

#include "BandLevels.h"

namespace kickmatch
{
// How far apart two kicks sound: the mean absolute difference, in dB, of their band levels
// over the cells where at least one of them is above the -60 dB floor. Each kick is taken
// relative to its own loudest cell (see BandLevels.h), so 0 means the same shape at any
// level. Cells where both are silent say nothing about closeness: counting them would make a
// short kick look close to anything, and would make the figure depend on how much of the
// 12 s both kicks leave empty.
float levelDistance (const BandLevels& a, const BandLevels& b) noexcept;
} // namespace kickmatch
