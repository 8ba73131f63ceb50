/*
 * The kick's output stage: the drive shaper, the two EQ bands, the output gain and the soft
 * limiter. Shaper works out each mode's constants in its constructor, and apply picks the wide or
 * baseline build of one shared loop at run time. OutputChainSettings is built once per render call
 * from KickParams, while OutputChainState carries the filter memories and gain ramp across calls;
 * prepare resets that state and sets the gain with no ramp. processChainSpan runs the drive over
 * the whole span, then the per-sample filters, then the gain and limiter, and writes the state
 * back at the end.
 */
#include "OutputChain.h"

#include "FastMath.h"
#include "WideVectors.h"

#include <cmath>

// Drive d runs from 0 to 1 and sets each mode's gain. For example, soft clip at d = 0.5 has gain
// 5.5 and divisor tanh(5.5), so an input of 1 comes out as exactly 1.
Shaper::Shaper (float driveAmount, int distMode) noexcept
    : drive (driveAmount),
      mode (static_cast<DistortionMode> (distMode)),
      bypassed (driveAmount <= 0.0005f)
{
    const float d = drive;
    switch (mode)
    {
        case DistortionMode::softClip:
            gain = 9.0f * d + 1.0f;
            divisor = fastmath::tanh (gain);
            break;
        case DistortionMode::hardClip:
            gain = 9.0f * d + 1.0f;
            break;
        case DistortionMode::tube:
            gain = 7.0f * d + 1.0f;
            // The offset and divisor place input 0 at output 0 and input 1 at output 1, as
            // tanh(1.15 g) - offset over the divisor shows.
            offset = fastmath::tanh (0.15f * gain);
            divisor = fastmath::tanh (1.15f * gain) - offset;
            break;
        case DistortionMode::foldback:
            gain = 6.0f * d + 1.0f;
            break;
        case DistortionMode::bitcrush:
            gain = 2.0f * d + 1.0f;
            // The step count falls from 1024 levels at d = 0 to 2^1.5, about 2.83, at d = 1.
            steps = std::pow (2.0f, 10.0f - 8.5f * d);
            break;
        case DistortionMode::rectify:
        default:
            gain = 1.5f * d + 1.0f;
            break;
    }
}

// Runs a one-sample span through apply, so a single sample takes the same curve and the same build
// as a span.
float Shaper::operator() (float x) const noexcept
{
    float y;
    apply (&x, &y, 1);
    return y;
}

namespace
{
// The drive stage's loops, inlined into the baseline and the wide build alike (WideVectors.h).
OSTRADA_INLINE_IN_BOTH_BUILDS void applyShaper (const Shaper& shaper, const float* in, float* out, int n) noexcept
{
    // Each mode passes its own curve lambda, so every mode gets a separate loop with no branch per
    // sample.
    const auto each = [in, out, n] (auto curve)
    {
        for (int i = 0; i < n; ++i)
            out[i] = curve (in[i]);
    };

    if (shaper.bypassed)
    {
        each ([] (float x) { return x; });
        return;
    }

    const float g = shaper.gain, d = shaper.drive, o = shaper.offset, q = shaper.steps, div = shaper.divisor;
    switch (shaper.mode)
    {
        case DistortionMode::softClip:
            each ([g, div] (float x) { return fastmath::tanh (g * x) / div; });
            break;
        case DistortionMode::hardClip:
            each ([g] (float x) { return juce::jlimit (-1.0f, 1.0f, g * x); });
            break;
        case DistortionMode::tube:
            // Deliberately asymmetric: negative input runs down the steep side of the curve.
            each ([g, o, div] (float x) { return (fastmath::tanh ((x + 0.15f) * g) - o) / div; });
            break;
        case DistortionMode::foldback:
            // Sine folding: once |g x| passes 1 the output turns back down instead of clipping.
            each ([g] (float x) { return fastmath::sin (g * x * juce::MathConstants<float>::halfPi); });
            break;
        case DistortionMode::bitcrush:
            each ([g, q] (float x) { return std::round (juce::jlimit (-1.0f, 1.0f, g * x) * q) / q; });
            break;
        case DistortionMode::rectify:
        default:
            // Blends |x| with x by d. At d = 0 this is plain x times gain 1; at d = 1 it is
            // full-wave rectified at gain 2.5 and clamped to +-1.
            each ([g, d] (float x) { return juce::jlimit (-1.0f, 1.0f, (std::abs (x) * d + (1.0f - d) * x) * g); });
            break;
    }
}

// The output gain and limiter over a span at a steady gain. The limiter leaves everything
// up to its knee as it is, which most spans never leave.
OSTRADA_INLINE_IN_BOTH_BUILDS void limitSpanOf (float gain, float* out, int n) noexcept
{
    // The first pass applies the gain and notes whether any sample passes the knee. softLimit
    // returns anything at or below the knee unchanged, so skipping the second pass gives the same
    // samples.
    bool overKnee = false;
    for (int i = 0; i < n; ++i)
    {
        out[i] *= gain;
        overKnee |= std::abs (out[i]) > softLimitKnee;
    }
    if (overKnee)
        for (int i = 0; i < n; ++i)
            out[i] = softLimit (out[i]);
}

void limitSpanBaseline (float gain, float* out, int n) noexcept
{
    limitSpanOf (gain, out, n);
}

#if OSTRADA_HAS_WIDE_BUILD
OSTRADA_WIDE_BUILD void limitSpanWide (float gain, float* out, int n) noexcept
{
    limitSpanOf (gain, out, n);
}
#endif

void limitSpan (float gain, float* out, int n) noexcept
{
#if OSTRADA_HAS_WIDE_BUILD
    if (widevectors::inUse())
    {
        limitSpanWide (gain, out, n);
        return;
    }
#endif
    limitSpanBaseline (gain, out, n);
}

void applyShaperBaseline (const Shaper& shaper, const float* in, float* out, int n) noexcept
{
    applyShaper (shaper, in, out, n);
}

#if OSTRADA_HAS_WIDE_BUILD
OSTRADA_WIDE_BUILD void applyShaperWide (const Shaper& shaper, const float* in, float* out, int n) noexcept
{
    applyShaper (shaper, in, out, n);
}
#endif
} // namespace

void Shaper::apply (const float* in, float* out, int n) const noexcept
{
#if OSTRADA_HAS_WIDE_BUILD
    if (widevectors::inUse())
    {
        applyShaperWide (*this, in, out, n);
        return;
    }
#endif
    applyShaperBaseline (*this, in, out, n);
}

// Builds a new Shaper on every call, so it suits single values rather than loops.
float shape (float x, float drive, int mode) noexcept
{
    return Shaper (drive, mode) (x);
}

BandCoefficients designBand (int band, int type, float frequency, float gainDb, float q, double sampleRate) noexcept
{
    const auto fs = static_cast<float> (sampleRate);
    // The frequency is clamped to 20 Hz up to 0.45 fs, which keeps omega below pi; at 44100 Hz a
    // 20000 Hz setting becomes 19845 Hz.
    const float f = frequency < 20.0f ? 20.0f : std::min (frequency, 0.45f * fs);
    const float qq = juce::jlimit (0.1f, 10.0f, q);
    const float omega = juce::MathConstants<float>::twoPi * f / fs;
    const float c = std::cos (omega);
    const float s = std::sin (omega);
    // A is the square root of the linear gain, so +18 dB gives A of about 2.82 and a peak of A
    // squared at the centre.
    const float A = std::pow (10.0f, gainDb / 40.0f);

    float b0, b1, b2, a0, a1, a2;

    // Any value other than a cut or a peak is a shelf.
    const auto bandType = static_cast<BandType> (type);
    if (bandType == BandType::peak)
    {
        const float alpha = s / (2.0f * qq);
        b0 = 1.0f + alpha * A;
        b1 = -2.0f * c;
        b2 = 1.0f - alpha * A;
        a0 = 1.0f + alpha / A;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha / A;
    }
    else if (bandType == BandType::cut)
    {
        const float alpha = s / (2.0f * qq);
        // Band 0 is a high-pass and band 1 a low-pass, both at the clamped q.
        if (band == 0)
        {
            b0 = b2 = (1.0f + c) / 2.0f;
            b1 = -(1.0f + c);
        }
        else
        {
            b0 = b2 = (1.0f - c) / 2.0f;
            b1 = 1.0f - c;
        }
        a0 = 1.0f + alpha;
        a1 = -2.0f * c;
        a2 = 1.0f - alpha;
    }
    else
    {
        // The shelves use a fixed slope of 1, so q has no effect on them.
        const float alpha = (s / 2.0f) * std::sqrt (2.0f);
        const float beta = 2.0f * std::sqrt (A) * alpha;
        if (band == 0)
        {
            b0 = A * ((A + 1.0f) - (A - 1.0f) * c + beta);
            b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * c);
            b2 = A * ((A + 1.0f) - (A - 1.0f) * c - beta);
            a0 = (A + 1.0f) + (A - 1.0f) * c + beta;
            a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * c);
            a2 = (A + 1.0f) + (A - 1.0f) * c - beta;
        }
        else
        {
            b0 = A * ((A + 1.0f) + (A - 1.0f) * c + beta);
            b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c);
            b2 = A * ((A + 1.0f) + (A - 1.0f) * c - beta);
            a0 = (A + 1.0f) - (A - 1.0f) * c + beta;
            a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * c);
            a2 = (A + 1.0f) - (A - 1.0f) * c - beta;
        }
    }

    // Every coefficient is divided by a0, which matches BandCoefficients having no a0.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

float outputGainForVolume (float volumeDb) noexcept
{
    // -100 dB and below gives silence. 0 dB gives 0.9, the headroom left for the limiter.
    return volumeDb <= -100.0f ? 0.0f : 0.9f * std::pow (10.0f, volumeDb / 20.0f);
}

void OutputChainState::prepare (double sampleRate, float volumeDb) noexcept
{
    dcIn = dcOut = toneState = 0.0f;
    lowX1 = lowX2 = lowY1 = lowY2 = 0.0f;
    highX1 = highX2 = highY1 = highY2 = 0.0f;
    // The ramp length is 15 ms, which is 720 samples at 48000 Hz. The next line jumps straight to
    // the gain, so a fresh prepare never fades in.
    outputGain.reset (static_cast<int> (std::floor (0.015 * sampleRate)));
    outputGain.setCurrentAndTargetValue (outputGainForVolume (volumeDb));
}

// toneCoef is a one-pole smoothing factor for a tone frequency clamped to 200 to 20000 Hz. Turning
// on both solos leaves both layers audible, the same as turning on neither.
OutputChainSettings::OutputChainSettings (const KickParams& p, double sampleRate) noexcept
    : dcCoef (1.0f - 125.6f / static_cast<float> (sampleRate)),
      toneCoef (1.0f -
                std::exp (-juce::MathConstants<float>::twoPi * juce::jlimit (200.0f, 20000.0f, p[ParamIndex::tone]) /
                          static_cast<float> (sampleRate))),
      low (designBand (0, p.choice (ParamIndex::eqltype), p[ParamIndex::eqlfreq], p[ParamIndex::eqlgain],
                       p[ParamIndex::eqlq], sampleRate)),
      high (designBand (1, p.choice (ParamIndex::eqrtype), p[ParamIndex::eqrfreq], p[ParamIndex::eqrgain],
                        p[ParamIndex::eqrq], sampleRate)),
      shaper (p[ParamIndex::drive], p.choice (ParamIndex::distmode)),
      toplevel (p[ParamIndex::toplevel]),
      kickAudible (p.isOn (ParamIndex::solokick) || ! p.isOn (ParamIndex::solotop)),
      topAudible (p.isOn (ParamIndex::solotop) || ! p.isOn (ParamIndex::solokick))
{
}

void processChainSpan (OutputChainState& s, const OutputChainSettings& c, const float* kickSums, const float* topSums,
                       float* out, int n) noexcept
{
    // Local copies, which the output cannot alias.
    auto state = s;
    const auto settings = c;
    settings.shaper.apply (kickSums, out, n);
    for (int i = 0; i < n; ++i)
        out[i] = processChainAfterDrive (state, settings, out[i], topSums[i]);
    // While the gain ramps, each sample takes its own gain step and is limited alone. Once the
    // gain is steady, limitSpan applies the target gain to the whole span and skips the limiter
    // when nothing passes the knee.
    if (state.outputGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            out[i] = softLimit (state.outputGain.getNextValue() * out[i]);
    }
    else
    {
        limitSpan (state.outputGain.getTargetValue(), out, n);
    }
    // The caller's state is written only here, so the filter memories and the ramp advance once
    // for the whole span.
    s = state;
}
