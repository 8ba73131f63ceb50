#include "Resampling.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace kickmatch
{
std::vector<float> resample (const float* samples, int count, double fromRate, double toRate)
{
    const double ratio = fromRate / toRate;
    const int outputCount = static_cast<int> (std::floor (count / ratio));

    // The interpolator lags by half its window; the padding lets it play out the end.
    constexpr int padding = 256;
    std::vector<float> input (samples, samples + count);
    input.resize (static_cast<size_t> (count + padding + static_cast<int> (std::ceil (ratio))), 0.0f);

    std::vector<float> output (static_cast<size_t> (outputCount));
    juce::WindowedSincInterpolator interpolator;
    interpolator.process (ratio, input.data(), output.data(), outputCount);
    return output;
}
} // namespace kickmatch
