#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// 16-bit samples from float audio, with triangular (TPDF) dither of two steps peak to peak,
// so that quiet tails fade into noise instead of breaking into distortion. The noise comes
// from a fixed seed: the same audio always gives the same samples. The samples are returned
// left-aligned in 32 bits (the 16-bit value times 65536), the form JUCE's writers take.
std::vector<int> ditherTo16Bit (const float* samples, int count, juce::Random& noise);
