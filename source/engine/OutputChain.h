#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

#include "FastMath.h"
#include "KickParams.h"

// Biquad coefficients, already divided by a0.
struct BandCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

// The drive stage's transfer function for each DistortionMode.
float shape (float x, float drive, int mode) noexcept;

// `shape` with the constants of one drive and mode worked out once, for per-sample use.
struct Shaper
{
    Shaper (float drive, int mode) noexcept;
    float operator() (float x) const noexcept;

    // out[i] = (*this) (in[i]) for n samples (in and out may be the same): the mode is
    // chosen once, so the loops over the span run without a branch per sample.
    void apply (const float* in, float* out, int n) const noexcept;

    float drive;
    DistortionMode mode; // any value past the last mode acts as Rectify
    bool bypassed;
    float gain = 1.0f;
    float offset = 0.0f;  // Tube: tanh(0.15 g)
    float divisor = 1.0f; // Soft Clip: tanh(g); Tube: tanh(1.15 g) - offset
    float steps = 1.0f;   // Bitcrush: q
};

// Audio EQ Cookbook biquads for a BandType. Band 0 is the low band (low shelf, high-pass,
// peak), band 1 the high band (high shelf, low-pass, peak).
BandCoefficients designBand (int band, int type, float frequency, float gainDb, float q, double sampleRate) noexcept;

// Linear gain of the output stage for a volume in dB (0.9 leaves headroom for the limiter).
float outputGainForVolume (float volumeDb) noexcept;

// Soft limiter with a knee at about -1 dB: approaches but never passes +-1.
inline constexpr float softLimitKnee = 0.891f;
inline float softLimit (float v) noexcept
{
    constexpr float knee = softLimitKnee;
    constexpr float width = 1.0f - knee;
    // Without branches, so that loops over it vectorise; the curve is odd to the bit, so the
    // negative side is the positive one's mirror image.
    const float a = std::abs (v);
    const float over = knee + width * fastmath::tanh ((a - knee) / width);
    const float limited = v < 0.0f ? -over : over;
    return a > knee ? limited : v;
}

// Filter memories and the output gain ramp. They persist across blocks and notes and are
// cleared only when the engine is prepared.
struct OutputChainState
{
    float dcIn = 0.0f, dcOut = 0.0f;
    float toneState = 0.0f;
    float lowX1 = 0.0f, lowX2 = 0.0f, lowY1 = 0.0f, lowY2 = 0.0f;
    float highX1 = 0.0f, highX2 = 0.0f, highY1 = 0.0f, highY2 = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;

    void prepare (double sampleRate, float volumeDb) noexcept;
};

// Everything the chain needs that only changes once per render call.
struct OutputChainSettings
{
    float dcCoef = 0.0f;
    float toneCoef = 1.0f;
    BandCoefficients low, high;
    Shaper shaper;
    float toplevel = 0.0f;
    bool kickAudible = true;
    bool topAudible = true;

    OutputChainSettings (const KickParams& params, double sampleRate) noexcept;
};

// The chain after the drive stage, for one sample of its output `d`: DC blocker, tone,
// solo/mix and both bands. The editor's waveform preview drives a whole block first and
// then runs this, which keeps the filters' loop free of the drive's calls.
inline float processChainAfterDrive (OutputChainState& s, const OutputChainSettings& c, float d, float topSum) noexcept
{
    const float y = d - s.dcIn + c.dcCoef * s.dcOut;
    s.dcIn = d;
    s.dcOut = y;

    s.toneState += (y - s.toneState) * c.toneCoef;

    const float m = (c.topAudible ? topSum * c.toplevel : 0.0f) + (c.kickAudible ? s.toneState : 0.0f);

    const float z = c.low.b0 * m + c.low.b1 * s.lowX1 + c.low.b2 * s.lowX2 - c.low.a1 * s.lowY1 - c.low.a2 * s.lowY2;
    s.lowX2 = s.lowX1;
    s.lowX1 = m;
    s.lowY2 = s.lowY1;
    s.lowY1 = z;

    const float w =
        c.high.b0 * z + c.high.b1 * s.highX1 + c.high.b2 * s.highX2 - c.high.a1 * s.highY1 - c.high.a2 * s.highY2;
    s.highX2 = s.highX1;
    s.highX1 = z;
    s.highY2 = s.highY1;
    s.highY1 = w;

    return w;
}

// n samples through the whole chain: drive, DC blocker, tone, solo/mix, both bands, output
// gain and limiter. Each sample takes the same steps in the same order as it would alone; the
// stages run one after another over the span, so the filters' loop calls nothing and keeps its
// state in registers. `out` may be `kickSums`.
void processChainSpan (OutputChainState& s, const OutputChainSettings& c, const float* kickSums, const float* topSums,
                       float* out, int n) noexcept;

// One sample through the whole chain.
inline float processChainSample (OutputChainState& s, const OutputChainSettings& c, float kickSum,
                                 float topSum) noexcept
{
    float out;
    processChainSpan (s, c, &kickSum, &topSum, &out, 1);
    return out;
}
