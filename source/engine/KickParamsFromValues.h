#pragma once

#include <array>

#include "KickParams.h"
#include "ParameterTable.h"

// The engine's settings from plain parameter values in table order: floats as they are,
// choices and integers truncated, switches on above 0.5.
KickParams kickParamsFromValues (const std::array<float, numParameters>& values) noexcept;
