// Deterministic elementary functions for the bank generator.
//
// The generated files are committed and must come out byte-for-byte the same
// whatever the compiler, optimiser or C library. libm's sin/exp/log may differ
// in the last bit between implementations (and compilers may constant-fold
// them with a different library), so everything here is built from +, -, *, /,
// floor, ldexp, frexp and sqrt only: IEEE makes those exact or correctly
// rounded, so the results are reproducible as long as the compiler does not
// fuse multiply-adds (build with -ffp-contract=off) or reassociate (never use
// -ffast-math).
#pragma once

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

#include <cmath>
#include <cstdint>

namespace topbank
{

constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 6.28318530717958647692;

// sin(2 * pi * p). Taking the argument in cycles keeps the range reduction
// exact: oscillators accumulate their phase in cycles anyway.
inline double sin2pi (double p)
{
    double x = p - std::floor (p + 0.5); // [-0.5, 0.5)
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x;
    const double t = twoPi * x; // [-pi/2, pi/2]
    const double t2 = t * t;
    // Taylor series to t^23; the truncation error is below 1e-20 here.
    double s = 1.0 / 25852016738884976640000.0; // 1/23!
    s = s * -t2 + 1.0 / 51090942171709440000.0; // 1/21!
    s = s * -t2 + 1.0 / 121645100408832000.0;   // 1/19!
    s = s * -t2 + 1.0 / 355687428096000.0;      // 1/17!
    s = s * -t2 + 1.0 / 1307674368000.0;        // 1/15!
    s = s * -t2 + 1.0 / 6227020800.0;           // 1/13!
    s = s * -t2 + 1.0 / 39916800.0;             // 1/11!
    s = s * -t2 + 1.0 / 362880.0;               // 1/9!
    s = s * -t2 + 1.0 / 5040.0;                 // 1/7!
    s = s * -t2 + 1.0 / 120.0;                  // 1/5!
    s = s * -t2 + 1.0 / 6.0;                    // 1/3!
    s = s * -t2 + 1.0;
    return s * t;
}

inline double cos2pi (double p)
{
    return sin2pi (p + 0.25);
}

inline double detExp (double x)
{
    if (x < -740.0)
        return 0.0;
    if (x > 709.0)
        x = 709.0;
    constexpr double invLn2 = 1.44269504088896340736;
    constexpr double ln2Hi = 6.93147180369123816490e-01; // high bits, exact times small ints
    constexpr double ln2Lo = 1.90821492927058770002e-10;
    const double n = std::floor (x * invLn2 + 0.5);
    const double r = (x - n * ln2Hi) - n * ln2Lo; // |r| <= ~0.347
    // Taylor series to r^13; truncation error about 5e-18.
    double e = 1.0 / 6227020800.0;
    e = e * r + 1.0 / 479001600.0;
    e = e * r + 1.0 / 39916800.0;
    e = e * r + 1.0 / 3628800.0;
    e = e * r + 1.0 / 362880.0;
    e = e * r + 1.0 / 40320.0;
    e = e * r + 1.0 / 5040.0;
    e = e * r + 1.0 / 720.0;
    e = e * r + 1.0 / 120.0;
    e = e * r + 1.0 / 24.0;
    e = e * r + 1.0 / 6.0;
    e = e * r + 0.5;
    e = e * r + 1.0;
    e = e * r + 1.0;
    return std::ldexp (e, static_cast<int> (n));
}

// Natural logarithm for x > 0 (returns a large negative number for x <= 0).
inline double detLog (double x)
{
    if (! (x > 0.0))
        return -1.0e300;
    int e = 0;
    double m = std::frexp (x, &e); // x = m * 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440)
    {
        m *= 2.0;
        --e;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double a = 1.0 / 23.0;
    a = a * s2 + 1.0 / 21.0;
    a = a * s2 + 1.0 / 19.0;
    a = a * s2 + 1.0 / 17.0;
    a = a * s2 + 1.0 / 15.0;
    a = a * s2 + 1.0 / 13.0;
    a = a * s2 + 1.0 / 11.0;
    a = a * s2 + 1.0 / 9.0;
    a = a * s2 + 1.0 / 7.0;
    a = a * s2 + 1.0 / 5.0;
    a = a * s2 + 1.0 / 3.0;
    a = a * s2 + 1.0;
    constexpr double ln2 = 0.69314718055994530942;
    return 2.0 * s * a + static_cast<double> (e) * ln2;
}

inline double detTanh (double x)
{
    if (x > 20.0)
        return 1.0;
    if (x < -20.0)
        return -1.0;
    const double e = detExp (2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

// Small, fast generator with a fixed definition: xorshift32. std::random's
// distributions are implementation-defined, so they are never used here.
class Rng
{
public:
    explicit Rng (std::uint32_t seed) : state (seed != 0 ? seed : 0x6D2B79F5u) {}

    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // Uniform in [0, 1), 24-bit resolution.
    double uniform() { return static_cast<double> (next() >> 8) * (1.0 / 16777216.0); }

    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }

    double range (double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint32_t state;
};

// Mixes a few integers into a well-spread seed (murmur3 finaliser).
inline std::uint32_t mixSeed (std::uint32_t a, std::uint32_t b = 0)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h != 0 ? h : 1u;
}

} // namespace topbank
