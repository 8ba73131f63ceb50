#pragma once

#include "FastMath.h"
#include "KickEngine.h"

// The sub oscillator sounds only above this amount of `subosc`, at this gain.
inline constexpr float subAudibleAmount = 0.001f;
inline constexpr float subGain = 0.9f;

// Log pitch scale from 20 Hz to 12000 Hz, shared by the pitch envelope and its graph.
float pitchToNorm (float hz) noexcept;
float normToPitch (float norm) noexcept;

// Hold-then-decay curve for a kick sample and the sub oscillator: 1 through `tend`, then
// 60 dB per `tdecay`, bent by `vsweep`.
float shapedDecay (double seconds, const KickParams& params) noexcept;

// The synthesized body of one voice for one sample, advancing the voice. Without the
// amplitude envelope and fade; 0 once the body has ended.
float synthBody (KickEngine::Voice& voice, const KickParams& params, double sampleRate,
                 const EnvelopePoint* pitchPoints, int pointCount) noexcept;

// synthBody for up to `count` consecutive samples into out[0 ... count - 1], with the same
// values, worked out span by span. Returns how many samples the body sounded; it stops
// early when the body ends, leaving the rest of `out` untouched.
int synthBodySamples (KickEngine::Voice& voice, const KickParams& params, double sampleRate,
                      const EnvelopePoint* pitchPoints, int pointCount, float* out, int count) noexcept;

// Gain of the amplitude envelope at `seconds` since the trigger (1 for an empty list).
float ampEnvelopeGain (double seconds, const KickParams& params, const EnvelopePoint* points, int pointCount) noexcept;

// 10^(-3 x): 60 dB down per unit of x.
inline float dbDecay (float sixtyDbUnits) noexcept
{
    return fastmath::exp (-3.0f * 2.302585093f * sixtyDbUnits);
}

// shapedDecay with its constants worked out once.
struct DecayCurve
{
    double hold;
    double invDecay;
    float invCurve;

    explicit DecayCurve (const KickParams& params) noexcept;

    float operator() (double t) const noexcept
    {
        // Written without branches so that loops over it vectorise; pow gives 0 up to the hold.
        const auto scaled = static_cast<float> ((t - hold) * invDecay);
        const float e = fastmath::pow (scaled, invCurve);
        return scaled <= 0.0f ? 1.0f : dbDecay (std::min (e, 12.0f));
    }
};

// The synthesized body's pitch sweep and hold/decay, with its constants worked out once.
struct BodyShape
{
    double sweep;
    double invSweep;
    double hold;
    double invDecay;
    float invCurve;
    float fstart;
    float fend;
    float normStart; // pitchToNorm (fstart), the implied first pitch point
    float normEnd;   // pitchToNorm (fend), the implied last one
    float normShift; // what the transposition adds to each pitch point

    // The sweep of the sound as set, or transposed by a played note's `pitchRatio` with
    // its pitches kept inside their parameters' ranges.
    explicit BodyShape (const KickParams& params, float pitchRatio = 1.0f) noexcept;

    // Pitch of the sweep without pitch points: fstart bending down to fend by vsweep.
    float curvePitchAt (double t) const noexcept
    {
        const auto remaining = static_cast<float> (1.0 - t * invSweep);
        const float swept = fend + (fstart - fend) * fastmath::pow (remaining, invCurve);
        return t >= sweep ? fend : swept;
    }

    // Pitch of the sweep at t seconds, through the pitch points when there are any.
    float pitchAt (double t, const EnvelopePoint* points, int count) const noexcept
    {
        if (t >= sweep || count <= 0)
            return curvePitchAt (t);

        const double u = t * invSweep;

        float x0 = 0.0f, y0 = normStart;
        float x1 = 1.0f, y1 = normEnd;
        const auto uf = static_cast<float> (u);

        for (int i = 0; i < count; ++i)
        {
            if (points[i].x >= uf)
            {
                x1 = points[i].x;
                y1 = points[i].y + normShift;
                break;
            }
            x0 = points[i].x;
            y0 = points[i].y + normShift;
        }

        return normToPitch (y0 + (y1 - y0) * (uf - x0) / std::max (x1 - x0, 0.000001f));
    }
};

// What one render call fixes for every voice and sample it renders.
struct VoiceContext
{
    VoiceContext (const KickParams& params, double sampleRate, const KickEngine::SampleData* kickSample,
                  const KickEngine::SampleData* topSample, const EnvelopeArray& amp,
                  const EnvelopeArray& pitch) noexcept;

    const KickParams& params;
    double sampleRate;
    double dt;
    const KickEngine::SampleData* kickSample;
    const KickEngine::SampleData* topSample;
    const EnvelopeArray& amp;
    const EnvelopeArray& pitch;
    float releaseCoef; // per-sample factor of a fading voice (about 10 ms to silence)
    float peakCoef;    // kick-sample peak follower, 40 ms
    float invLogLength;
    DecayCurve decay;
    BodyShape body;
    double kickStep;
    double topStep;
};

// Advances one busy voice by one sample, adding its body and sub into `kickSum` and its
// top layer into `topSum`.
void renderVoice (KickEngine::Voice& voice, const VoiceContext& context, float& kickSum, float& topSum) noexcept;

// renderVoice for `count` samples, adding into kickSums[i] and topSums[i], until the voice ends.
void renderVoiceSpan (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums, float* topSums,
                      int count) noexcept;
