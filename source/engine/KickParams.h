#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ParameterTable.h"

// The engine's copy of the parameters, refreshed from the host parameters at the start of
// every block: plain values in table order and in the engine's units (Hz, ms, dB, 0..1
// amounts), starting at the rows' defaults. It is read by position (ParamIndex), so a new
// row of the table needs nothing here.
//
// Two of them, because the names undersell them: vsweep is also the curve of the sub's and a
// kick sample's decay after the hold (DecayCurve takes the same exponent), and subamt is the
// body's level (the host shows it as "Synth/Kick"), not the sub's, which is subosc.
struct KickParams
{
    std::array<float, numParameters> values = defaultParameterValues();

    constexpr float operator[] (int index) const noexcept { return values[static_cast<std::size_t> (index)]; }
    constexpr float& operator[] (int index) noexcept { return values[static_cast<std::size_t> (index)]; }

    // A switch is on above 0.5.
    constexpr bool isOn (int index) const noexcept { return (*this)[index] > 0.5f; }

    // A choice or an integer, truncated to its index.
    template <typename Choice = int32_t>
    constexpr Choice choice (int index) const noexcept
    {
        return static_cast<Choice> (static_cast<int32_t> ((*this)[index]));
    }

    constexpr void setOn (int index, bool on) noexcept { (*this)[index] = on ? 1.0f : 0.0f; }

    // The whole kick as an export renders it: one voice, neither layer soloed.
    constexpr KickParams wholeKick() const noexcept
    {
        auto kick = *this;
        kick.setOn (ParamIndex::poly, false);
        kick.setOn (ParamIndex::solokick, false);
        kick.setOn (ParamIndex::solotop, false);
        return kick;
    }
};
