#pragma once

#include <functional>

// Floating-point equality with no tolerance, for where that is what is meant: a value compared
// with one it may have been copied from, or with an exact marker such as 0 for "none". Written
// this way, the compiler's float-equality warning knows it is intended.
template <typename T>
constexpr bool equalsExactly (T a, T b) noexcept
{
    return std::equal_to<T>() (a, b);
}
