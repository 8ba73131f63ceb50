// Writes the bank's stereo 32-bit float WAV files.
#pragma once

#include <cstdint>
#include <vector>

namespace topbank
{

// Returns the complete file: RIFF/WAVE with "fmt " (IEEE float, 16-byte
// payload), "data", "smpl", "acid" and "LIST"/"INFO" chunks, in that order.
// left and right must have the same length.
std::vector<std::uint8_t> encodeStereoFloatWav (const std::vector<float>& left, const std::vector<float>& right,
                                                std::uint32_t sampleRate);

} // namespace topbank
