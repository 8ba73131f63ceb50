#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Inline single-precision approximations for the per-voice, per-sample work: the libm
// calls cost more than the rest of a voice put together. Each stays within a few units
// in the last place of the float result over the ranges the engine uses.
namespace fastmath
{
inline float bitsToFloat (uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

inline uint32_t floatToBits (float f) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// 2^x for x in -126 .. 127 (clamped there; NaN gives the smallest value). Branch-free,
// so that loops over it vectorise.
inline float exp2 (float x) noexcept
{
    x = x > -126.0f ? x : -126.0f;
    x = x < 127.0f ? x : 127.0f;

    const auto wholeInt = static_cast<int32_t> (x >= 0.0f ? x + 0.5f : x - 0.5f);
    const auto whole = static_cast<float> (wholeInt);
    const float f = x - whole; // -0.5 .. 0.5
    float p = 1.535336188319500e-4f;
    p = p * f + 1.339887440266574e-3f;
    p = p * f + 9.618437357674640e-3f;
    p = p * f + 5.550332471162809e-2f;
    p = p * f + 2.402264791363012e-1f;
    p = p * f + 6.931472028550421e-1f;
    p = p * f + 1.0f;

    const auto exponent = wholeInt + 127;
    return p * bitsToFloat (static_cast<uint32_t> (exponent) << 23);
}

// Natural logarithm of a positive, normal x.
inline float log (float x) noexcept
{
    const uint32_t bits = floatToBits (x);
    int e = static_cast<int> ((bits >> 23) & 0xff) - 126;
    float m = bitsToFloat ((bits & 0x007fffffu) | 0x3f000000u); // 0.5 .. 1

    const bool low = m < 0.70710678f;
    e -= low ? 1 : 0;
    m = (low ? m + m : m) - 1.0f;

    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;

    const auto fe = static_cast<float> (e);
    y += -2.12194440e-4f * fe;
    y += -0.5f * z;
    return m + y + 0.693359375f * fe;
}

inline float exp (float x) noexcept
{
    return exp2 (x * 1.4426950408889634f);
}

// tanh(x) for any x: an odd series near 0, where 1 - 2 / (e^2x + 1) would lose the low bits,
// and that form beyond. Branch-free, so that the drive stage's loops vectorise. Within 1e-7
// of the exact value; exactly 0 at 0, odd, and never past +-1.
inline float tanh (float x) noexcept
{
    const float a = x < 0.0f ? -x : x;

    // Taylor series to x^15: below the switch-over its first left-out term is under 5e-9.
    const float z = a * a;
    float p = -1.4558344e-3f; // -929569 / 638512875
    p = p * z + 3.5921280e-3f;
    p = p * z - 8.8632355e-3f;
    p = p * z + 2.1869489e-2f;
    p = p * z - 5.3968254e-2f;
    p = p * z + 1.3333333e-1f;
    p = p * z - 3.3333333e-1f;
    const float near = a + a * z * p;

    // exp2 saturates far out, which leaves exactly 1; a NaN gives 1 as well.
    const float far = 1.0f - 2.0f / (exp2 (2.8853900817779268f * (a < 44.0f ? a : 44.0f)) + 1.0f);
    const float t = a < 0.5f ? near : far;
    return x < 0.0f ? -t : t;
}

// base^power for base > 0; 0 for base <= 0.
inline float pow (float base, float power) noexcept
{
    return base > 0.0f ? exp2 (power * 1.4426950408889634f * log (base)) : 0.0f;
}

// sin(x + pi) for x in -pi .. pi: the sine of a phase in 0 .. 2 pi, given as phase - pi
// (that subtraction is best done in double precision by the caller).
inline float sinOfCentredPhase (float x) noexcept
{
    constexpr float halfPi = 1.57079632679489662f;
    constexpr float pi = 3.14159265358979323846f;

    // sin(x + pi) = -sin(x), folded onto -pi/2 .. pi/2.
    x = x > halfPi ? pi - x : x;
    x = x < -halfPi ? -pi - x : x;

    const float x2 = x * x;
    float p = -2.5052108e-8f;
    p = p * x2 + 2.7557319e-6f;
    p = p * x2 - 1.9841270e-4f;
    p = p * x2 + 8.3333333e-3f;
    p = p * x2 - 1.6666667e-1f;
    return -(x + x * x2 * p);
}

// sin(x) for any x of modest size (the drive stage's, up to some tens): reduced to -pi .. pi
// in two steps, so that the reduction loses no more than an ulp of x. Branch-free.
inline float sin (float x) noexcept
{
    constexpr float twoPiHigh = 6.28125f; // exact, and so is any small multiple of it
    constexpr float twoPiLow = 1.9353071795864769e-3f;
    constexpr float inverseTwoPi = 0.15915494309189535f;
    constexpr float roundingShift = 12582912.0f; // 1.5 x 2^23: adding it rounds to a whole number
    float turns = x * inverseTwoPi;
    turns = turns > -4.0e6f ? turns : -4.0e6f; // where the shift still rounds; NaN too
    turns = turns < 4.0e6f ? turns : 4.0e6f;
    const float whole = (turns + roundingShift) - roundingShift;
    float reduced = (x - whole * twoPiHigh) - whole * twoPiLow;
    reduced = reduced > -3.14159265f ? reduced : -3.14159265f; // far out, and NaN
    reduced = reduced < 3.14159265f ? reduced : 3.14159265f;
    return -sinOfCentredPhase (reduced);
}

inline float sinOfPhase (double phase) noexcept
{
    return sinOfCentredPhase (static_cast<float> (phase - 3.14159265358979323846));
}
} // namespace fastmath
