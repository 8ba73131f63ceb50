// The instrument's logo, rasterised without any font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace topbank
{

constexpr std::uint32_t iconWidth = 1080;
constexpr std::uint32_t iconHeight = 540;
// The editor loads the embedded logo with this exact byte count.
constexpr std::size_t iconFileSize = 13362;

// Straight (non-premultiplied) RGBA, row-major, iconWidth x iconHeight.
std::vector<std::uint8_t> renderIconPixels();

// The finished PNG file, exactly iconFileSize bytes.
std::vector<std::uint8_t> renderIconPng();

} // namespace topbank
