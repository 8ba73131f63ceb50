#pragma once

#include <vector>

namespace kickmatch
{
// A kick brought from one sample rate to another by windowed-sinc interpolation, so that
// the reference is heard at the rate of the candidates and both meet the same analysis.
// Content above the lower rate's Nyquist frequency is not filtered out first: a kick holds
// next to nothing up there.
std::vector<float> resample (const float* samples, int count, double fromRate, double toRate);
} // namespace kickmatch
