// Small double-precision building blocks for the top recipes.
#pragma once

#include "DetMath.h"

#include <cstddef>
#include <vector>

namespace topbank
{

constexpr double synthesisRate = 44100.0;

struct StereoBuffer
{
    explicit StereoBuffer (std::size_t frames) : left (frames, 0.0), right (frames, 0.0) {}
    std::size_t size() const { return left.size(); }
    std::vector<double> left;
    std::vector<double> right;
};

inline double secondsToFrames (double seconds)
{
    return seconds * synthesisRate;
}

// Keeps filter and oscillator frequencies safely below Nyquist.
inline double clampFrequency (double hz)
{
    return hz < 10.0 ? 10.0 : (hz > 0.45 * synthesisRate ? 0.45 * synthesisRate : hz);
}

// Raised-cosine rise from 0 to 1 over `attack` seconds, then exponential decay
// with time constant `tau` (amplitude falls to 1/e after tau).
inline double attackDecay (double t, double attack, double tau)
{
    if (t < attack)
        return 0.5 - 0.5 * cos2pi (t / (2.0 * attack));
    return detExp (-(t - attack) / tau);
}

// Rise, flat hold, then a raised-cosine release: a gated burst.
inline double attackHoldRelease (double t, double attack, double hold, double release)
{
    if (t < attack)
        return 0.5 - 0.5 * cos2pi (t / (2.0 * attack));
    if (t < attack + hold)
        return 1.0;
    const double r = (t - attack - hold) / release;
    return r >= 1.0 ? 0.0 : 0.5 + 0.5 * cos2pi (r / 2.0);
}

// RBJ biquad, direct form I.
class Biquad
{
public:
    enum class Type
    {
        LowPass,
        HighPass,
        BandPass
    };

    Biquad (Type type, double hz, double q)
    {
        const double w = clampFrequency (hz) / synthesisRate;
        const double cs = cos2pi (w);
        const double alpha = sin2pi (w) / (2.0 * q);
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        switch (type)
        {
            case Type::LowPass:
                b0 = (1.0 - cs) / 2.0;
                b1 = 1.0 - cs;
                b2 = b0;
                break;
            case Type::HighPass:
                b0 = (1.0 + cs) / 2.0;
                b1 = -(1.0 + cs);
                b2 = b0;
                break;
            case Type::BandPass:
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break; // 0 dB at the centre
        }
        const double a0 = 1.0 + alpha;
        nb0 = b0 / a0;
        nb1 = b1 / a0;
        nb2 = b2 / a0;
        na1 = -2.0 * cs / a0;
        na2 = (1.0 - alpha) / a0;
    }

    double process (double x)
    {
        const double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void processInPlace (std::vector<double>& v)
    {
        for (double& s : v)
            s = process (s);
    }

private:
    double nb0 = 0.0, nb1 = 0.0, nb2 = 0.0, na1 = 0.0, na2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

class OnePoleLowPass
{
public:
    explicit OnePoleLowPass (double hz) : a (1.0 - detExp (-twoPi * clampFrequency (hz) / synthesisRate)) {}
    double process (double x)
    {
        y += a * (x - y);
        return y;
    }

private:
    double a;
    double y = 0.0;
};

// Two-pole resonator whose impulse response is exp(-t / tau) * sin(2 pi f t + w):
// a single damped mode of a struck object, with unit amplitude per unit impulse.
class Resonator
{
public:
    Resonator (double hz, double tau)
    {
        const double w = clampFrequency (hz) / synthesisRate;
        const double r = detExp (-1.0 / (tau * synthesisRate));
        c1 = 2.0 * r * cos2pi (w);
        c2 = r * r;
        gain = sin2pi (w);
    }

    double process (double x)
    {
        const double y = gain * x + c1 * y1 - c2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double c1 = 0.0, c2 = 0.0, gain = 0.0;
    double y1 = 0.0, y2 = 0.0;
};

// Stereo noise pair with an adjustable amount of decorrelation: width 0 gives
// the same noise on both sides, larger widths add an opposite-signed part that
// cancels when the channels are averaged to mono.
class StereoNoise
{
public:
    StereoNoise (std::uint32_t seed, double width)
        : mid (seed),
          side (mixSeed (seed, 0x51DEu)),
          s (width),
          c (std::sqrt (1.0 - width * width))
    {
    }

    void next (double& l, double& r)
    {
        const double m = mid.bipolar();
        const double d = side.bipolar();
        l = c * m + s * d;
        r = c * m - s * d;
    }

private:
    Rng mid;
    Rng side;
    double s;
    double c;
};

} // namespace topbank
