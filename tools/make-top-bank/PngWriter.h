// Minimal PNG encoder for 8-bit RGBA images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace topbank
{

// Encodes width x height RGBA pixels (row-major, 4 bytes each) as PNG:
// IHDR, optional padding tEXt, IDAT (unfiltered rows, zlib level 9), IEND.
// When exactSize is non-zero the file is padded to exactly that many bytes
// with a tEXt "Comment" chunk; throws if the image does not fit.
std::vector<std::uint8_t> encodeRgbaPng (const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                         std::uint32_t height, std::size_t exactSize = 0);

} // namespace topbank
