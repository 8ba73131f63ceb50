#pragma once

#include <array>

#include "KickParams.h"
#include "ParameterTable.h"

// The engine's settings from plain parameter values in table order.
inline KickParams kickParamsFromValues (const std::array<float, numParameters>& values) noexcept
{
    return KickParams { values };
}
