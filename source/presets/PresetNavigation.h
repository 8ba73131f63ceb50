#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "Preset.h"

// Preset list navigation, independent of the parameter tree.

// The index that previous/next (delta) leads to among the presets of
// `category` (negative: all presets), or nothing when no preset matches.
// The current index need not belong to the category.
std::optional<int> stepPresetIndex (const std::vector<Preset>& presets, int currentIndex, int delta, int category);

// Index clamped to 0 ... listSize - 1; 0 for an empty list.
int clampPresetIndex (int index, std::size_t listSize) noexcept;

// True when index addresses a preset of a list of listSize entries.
bool isPresetIndexInRange (int index, std::size_t listSize) noexcept;
