#pragma once

#include "MatchReferenceKicks.h"

#include <algorithm>
#include <cmath>

// What a recording brings to the matcher besides a clean kick: a DC offset, hiss, and sounds
// that are no kick at all. Fixed seeds, so every run meets the same sounds.
namespace matchreferences
{
// White noise `db` below a 0.95 peak (its RMS against the peak), over the whole signal.
inline Signal withHiss (Signal s, float db)
{
    juce::Random random (7);
    const float amplitude = 0.95f * std::pow (10.0f, db / 20.0f) * std::sqrt (3.0f);
    for (auto& sample : s)
        sample += amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return s;
}

// The signal resting `dc` off zero, as an overdrive leaves it.
inline Signal shifted (Signal s, float dc)
{
    for (auto& sample : s)
        sample += dc;
    return s;
}

inline Signal tone (double hz, double seconds)
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    Signal s (static_cast<size_t> (seconds * sampleRate));
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = 0.8f * static_cast<float> (std::sin (twoPi * hz * static_cast<double> (n) / sampleRate));
    return s;
}

// White noise at a steady level.
inline Signal noiseBurst (double seconds)
{
    juce::Random random (3);
    Signal s (static_cast<size_t> (seconds * sampleRate));
    for (auto& sample : s)
        sample = 0.8f * (random.nextFloat() * 2.0f - 1.0f);
    return s;
}

// `hit` played again `seconds` after the signal starts, at `gainDb`, over what sounds there:
// a loop, or a take of several hits.
inline Signal withHitAfter (Signal s, const Signal& hit, double seconds, float gainDb = 0.0f)
{
    const auto at = static_cast<size_t> (seconds * sampleRate);
    s.resize (std::max (s.size(), at + hit.size()), 0.0f);
    const auto gain = std::pow (10.0f, gainDb / 20.0f);
    for (size_t n = 0; n < hit.size(); ++n)
        s[at + n] += gain * hit[n];
    return s;
}

// Low noise at a steady level, as a rumble or a drone: white noise through a one-pole low-pass
// near 70 Hz. Over seconds of it, its loudest 10 ms stand several dB above the rest.
inline Signal rumble (double seconds)
{
    auto s = noiseBurst (seconds);
    float state = 0.0f;
    for (auto& sample : s)
        sample = state += 0.01f * (8.0f * sample - state);
    return s;
}

// Noise decaying over `decayMs`, high-passed twice (differences of differences: 12 dB an
// octave, leaving next to nothing below 2 kHz).
inline Signal hiHat (double seconds, double decayMs)
{
    auto s = noiseBurst (seconds);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t n = s.size() - 1; n > 0; --n)
            s[n] = 0.5f * (s[n] - s[n - 1]);
    for (size_t n = 0; n < s.size(); ++n)
        s[n] *= static_cast<float> (std::exp (-static_cast<double> (n) / sampleRate * 1000.0 / decayMs));
    return s;
}

// A low thump under a bell: inharmonic partials at 1.7, 2.7 and 4.1 kHz that ring for two
// seconds, far longer than the kick could hold anything that high.
inline Signal bellOverAThump()
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    Signal s (static_cast<size_t> (2.0 * sampleRate));
    for (size_t n = 0; n < s.size(); ++n)
    {
        const double t = static_cast<double> (n) / sampleRate;
        const double bell =
            (std::sin (twoPi * 1713.0 * t) + std::sin (twoPi * 2711.0 * t) + std::sin (twoPi * 4127.0 * t)) / 3.0;
        const double thump = std::sin (twoPi * 70.0 * t) * std::max (0.0, 1.0 - t / 0.3);
        s[n] = static_cast<float> (0.5 * bell * std::max (0.0, 1.0 - t / 2.0) + 0.35 * thump);
    }
    return s;
}
} // namespace matchreferences
