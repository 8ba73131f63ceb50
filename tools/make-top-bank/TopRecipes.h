// The sound recipes of the 67 embedded top samples.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace topbank
{

constexpr int topCount = 67;
constexpr unsigned topSampleRate = 44100;

// Frames of "Top <index>.wav": the shortest clicks live in 2..13, two roomy
// hits in 14 and 33, everything else has the middle length.
std::size_t topFrameCount (int index);

// Short description of the recipe used for an index (for listings and notes).
std::string topRecipeName (int index);

struct TopSound
{
    std::vector<float> left;
    std::vector<float> right;
};

// Synthesises one top sample: peak between 0.5 and 0.9, no DC, exact silence
// well before the end of the file. Same bits on every run and compiler.
TopSound renderTop (int index);

} // namespace topbank
