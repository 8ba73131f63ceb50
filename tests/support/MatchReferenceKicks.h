#pragma once

#include "engine/KickRender.h"
#include "matching/MatchSpace.h"

#include <cmath>
#include <vector>

// Reference kicks for the matcher's tests and benchmark, made here and never seen by the
// matcher's own code: renders of this instrument from random settings in musical ranges,
// and kicks from a synthesis of another kind. Fixed seeds, so every run meets the same set.
namespace matchreferences
{
inline constexpr double sampleRate = 44100.0;

using Signal = std::vector<float>;

// A value between low and high, evenly spread on a logarithmic scale.
inline float logBetween (juce::Random& random, double low, double high)
{
    return static_cast<float> (low * std::pow (high / low, random.nextDouble()));
}

inline float between (juce::Random& random, double low, double high)
{
    return static_cast<float> (low + (high - low) * random.nextDouble());
}

// Settings a producer might dial in: every setting the matcher fits, the rest at defaults.
inline KickParams randomOwnSettings (juce::Random& random)
{
    KickParams p;
    p[ParamIndex::fend] = logBetween (random, 35.0, 90.0);
    p[ParamIndex::fstart] = logBetween (random, std::max (150.0, 3.0 * p[ParamIndex::fend]), 5000.0);
    p[ParamIndex::tsweep] = logBetween (random, 15.0, 250.0);
    p[ParamIndex::vsweep] = between (random, 0.1, 0.8);
    p[ParamIndex::tend] = logBetween (random, 2.0, 150.0);
    p[ParamIndex::tdecay] = logBetween (random, 60.0, 700.0);
    p[ParamIndex::click] = between (random, 0.0, 0.7);
    p[ParamIndex::tone] = logBetween (random, 1500.0, 20000.0);
    p[ParamIndex::subosc] = random.nextBool() ? between (random, 0.1, 0.7) : 0.0f;
    const bool driven = random.nextInt (5) >= 2;
    p[ParamIndex::drive] = driven ? between (random, 0.05, 0.6) : 0.0f;
    p[ParamIndex::distmode] = driven ? static_cast<float> (random.nextInt (kickmatch::numDistortionModes)) : 0.0f;
    return p;
}

inline std::vector<KickParams> ownSettings (int count, juce::int64 seed = 20240601)
{
    juce::Random random (seed);
    std::vector<KickParams> settings;
    for (int i = 0; i < count; ++i)
        settings.push_back (randomOwnSettings (random));
    return settings;
}

// The instrument's own kick, whole, as its export renders it (channel 0), with the top
// transient its settings choose and the amplitude envelope when given.
inline Signal renderOwn (const KickParams& params, std::shared_ptr<const KickEngine::SampleData> top = nullptr,
                         const std::vector<EnvelopePoint>& ampEnvelope = {},
                         const std::vector<EnvelopePoint>& pitchEnvelope = {})
{
    kickrender::Source source;
    source.params = params;
    source.topSample = params.choice (ParamIndex::topidx) > 0 ? std::move (top) : nullptr;
    for (const auto point : ampEnvelope)
        source.ampEnvelope.add (point);
    for (const auto point : pitchEnvelope)
        source.pitchEnvelope.add (point);
    const auto kick = kickrender::render (source);
    const float* data = kick.audio.getReadPointer (0);
    return Signal (data, data + kick.renderedFrames);
}

// Another synthesis: the pitch falls exponentially from startHz toward endHz, the level
// decays exponentially from a 0.5 ms rise, a burst of coloured noise clicks at the onset,
// and the sum runs through a tanh saturation.
struct OtherKick
{
    double startHz, endHz, pitchMs, decayMs;
    double clickLevel, clickMs, clickBrightness; // brightness: one-pole low-pass coefficient
    double saturation;                           // tanh drive, 1 is nearly clean
    juce::int64 noiseSeed;
};

inline OtherKick randomOtherKick (juce::Random& random)
{
    OtherKick k {};
    k.endHz = logBetween (random, 38.0, 80.0);
    k.startHz = logBetween (random, 150.0, 1000.0);
    k.pitchMs = logBetween (random, 8.0, 50.0);
    k.decayMs = logBetween (random, 40.0, 250.0);
    k.clickLevel = between (random, 0.05, 0.5);
    k.clickMs = between (random, 1.0, 4.0);
    k.clickBrightness = between (random, 0.2, 1.0);
    k.saturation = between (random, 1.0, 4.0);
    k.noiseSeed = random.nextInt64();
    return k;
}

inline std::vector<OtherKick> otherKicks (int count, juce::int64 seed = 77031)
{
    juce::Random random (seed);
    std::vector<OtherKick> kicks;
    for (int i = 0; i < count; ++i)
        kicks.push_back (randomOtherKick (random));
    return kicks;
}

inline Signal renderOther (const OtherKick& k, double rate = sampleRate)
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    // Until the level is 80 dB down.
    const int frames = static_cast<int> (rate * k.decayMs * 0.001 * std::log (10000.0)) + 1;
    juce::Random noise (k.noiseSeed);
    Signal out (static_cast<size_t> (frames));
    double phase = 0.0, colouredNoise = 0.0, peak = 0.0;
    for (int n = 0; n < frames; ++n)
    {
        const double t = n / rate;
        const double hz = k.endHz + (k.startHz - k.endHz) * std::exp (-t * 1000.0 / k.pitchMs);
        phase += twoPi * hz / rate;
        const double rise = std::min (1.0, t / 0.0005);
        const double body = std::sin (phase) * rise * std::exp (-t * 1000.0 / k.decayMs);
        colouredNoise += k.clickBrightness * ((noise.nextDouble() * 2.0 - 1.0) - colouredNoise);
        const double click = k.clickLevel * colouredNoise * std::exp (-t * 1000.0 / k.clickMs);
        const double value = std::tanh (k.saturation * (body + click)) / std::tanh (k.saturation);
        out[static_cast<size_t> (n)] = static_cast<float> (value);
        peak = std::max (peak, std::abs (value));
    }
    for (auto& s : out)
        s = static_cast<float> (s * 0.95 / peak);
    return out;
}
} // namespace matchreferences
