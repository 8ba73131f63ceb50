#include "Dither.h"

#include <cmath>

std::vector<int> ditherTo16Bit (const float* samples, int count, juce::Random& noise)
{
    constexpr double steps = 32768.0; // as JUCE's readers scale 16-bit samples
    std::vector<int> result (static_cast<size_t> (juce::jmax (count, 0)));
    for (size_t i = 0; i < result.size(); ++i)
    {
        // The difference of two uniform values spans one step either way, peaking at zero.
        const double tpdf = static_cast<double> (noise.nextFloat()) - static_cast<double> (noise.nextFloat());
        const double value = std::floor (static_cast<double> (samples[i]) * steps + tpdf + 0.5);
        result[i] = static_cast<int> (juce::jlimit (-32768.0, 32767.0, value)) * 65536;
    }
    return result;
}
