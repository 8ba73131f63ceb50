// The instrument's logo, rasterised without any font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace topbank
{

constexpr std::uint32_t kIconWidth = 1080;
constexpr std::uint32_t kIconHeight = 540;
// The editor loads the embedded logo with this exact byte count.
constexpr std::size_t kIconFileSize = 13362;

// Straight (non-premultiplied) RGBA, row-major, kIconWidth x kIconHeight.
std::vector<std::uint8_t> renderIconPixels();

// The finished PNG file, exactly kIconFileSize bytes.
std::vector<std::uint8_t> renderIconPng();

} // namespace topbank
