#include "KickVoice.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float ln10 = 2.302585093f;
const float lnPitchSpan = std::log (600.0f);

inline float dbDecay (float sixtyDbUnits) noexcept
{
    // 10^(-3 x): 60 dB down per unit.
    return std::exp (-3.0f * ln10 * sixtyDbUnits);
}

inline float curveExponent (const KickParams& p) noexcept
{
    return 1.0f / juce::jlimit (0.05f, 1.0f, p.vsweep);
}

inline void advancePhase (double& phase, double hz, double dt) noexcept
{
    phase += twoPi * hz * dt;
    while (phase > twoPi)
        phase -= twoPi;
}

// Phases stay within 0..2pi, where single precision sine is accurate to a few ulps.
inline float sinOfPhase (double phase) noexcept { return std::sin (static_cast<float> (phase)); }

float synthBodyStep (KickEngine::Voice& v, const BodyShape& body, float click, double dt,
                     const EnvelopePoint* pitchPoints, int pointCount) noexcept
{
    const float f = body.pitchAt (v.time, pitchPoints, pointCount);
    advancePhase (v.phase, f, dt);

    const float a = v.time <= body.hold ? 1.0f : dbDecay (static_cast<float> ((v.time - body.hold) * body.invDecay));
    float b = sinOfPhase (v.phase) * a;

    if (v.time < 0.003 && click > 0.0f)
    {
        // First difference of white noise, fading out quadratically over 3 ms.
        v.noiseSeed = v.noiseSeed * 1664525u + 1013904223u;
        const float r = static_cast<float> (static_cast<int32_t> (v.noiseSeed)) * (1.0f / 2147483648.0f);
        const auto fade = static_cast<float> (1.0 - v.time / 0.003);
        b += fade * fade * (r - v.lastNoise) * 0.7f * click;
        v.lastNoise = r;
    }

    v.time += dt;
    if (v.time > body.hold && a < 0.0001f)
        v.bodyActive = false;

    return b;
}

inline float interpolate (const float* data, double pos) noexcept
{
    const auto i = static_cast<int> (pos);
    const auto frac = static_cast<float> (pos - i);
    return data[i] + frac * (data[i + 1] - data[i]);
}

float ampGainFromPoints (double seconds, float invLogLength, const EnvelopePoint* points, int count) noexcept
{
    if (count <= 0)
        return 1.0f;

    const float ms = static_cast<float> (seconds * 1000.0);
    const float x = juce::jlimit (0.0f, 1.0f, std::log (std::max (ms, 1.0f)) * invLogLength);

    if (x <= points[0].x)
        return points[0].y;
    if (x >= points[count - 1].x)
        return points[count - 1].y;

    for (int i = 1; i < count; ++i)
    {
        if (points[i].x >= x)
        {
            const auto& p = points[i - 1];
            const auto& q = points[i];
            return p.y + (x - p.x) / std::max (q.x - p.x, 0.000001f) * (q.y - p.y);
        }
    }
    return points[count - 1].y;
}

float invLogKickLength (const KickParams& p) noexcept
{
    return 1.0f / std::log (std::max (p.tend + p.tsweep + p.tdecay, 2.0f));
}
} // namespace

DecayCurve::DecayCurve (const KickParams& p) noexcept
    : hold (p.tend * 0.001),
      invDecay (1.0 / std::max (static_cast<double> (p.tdecay * 0.001f), 0.001)),
      invCurve (curveExponent (p))
{
}

float DecayCurve::operator() (double t) const noexcept
{
    if (t <= hold)
        return 1.0f;
    const float e = std::pow (static_cast<float> ((t - hold) * invDecay), invCurve);
    return dbDecay (std::min (e, 12.0f));
}

BodyShape::BodyShape (const KickParams& p) noexcept
    : sweep (p.tsweep * 0.001),
      invSweep (1.0 / sweep),
      hold (p.tsweep * 0.001 + p.tend * 0.001),
      invDecay (1.0 / std::max (static_cast<double> (p.tdecay * 0.001f), 0.001)),
      invCurve (curveExponent (p)),
      fstart (p.fstart),
      fend (p.fend)
{
}

float BodyShape::pitchAt (double t, const EnvelopePoint* points, int count) const noexcept
{
    if (t >= sweep)
        return fend;

    const double u = t * invSweep;

    if (count <= 0)
        return fend + (fstart - fend) * std::pow (static_cast<float> (1.0 - u), invCurve);

    float x0 = 0.0f, y0 = pitchToNorm (fstart);
    float x1 = 1.0f, y1 = pitchToNorm (fend);
    const auto uf = static_cast<float> (u);

    for (int i = 0; i < count; ++i)
    {
        if (points[i].x >= uf)
        {
            x1 = points[i].x;
            y1 = points[i].y;
            break;
        }
        x0 = points[i].x;
        y0 = points[i].y;
    }

    return normToPitch (y0 + (y1 - y0) * (uf - x0) / std::max (x1 - x0, 0.000001f));
}

VoiceContext::VoiceContext (const KickParams& p, double rate, const KickEngine::SampleData* kick,
                            const KickEngine::SampleData* top, const EnvelopeArray& ampPoints,
                            const EnvelopeArray& pitchPoints) noexcept
    : params (p),
      sampleRate (rate),
      dt (1.0 / rate),
      kickSample (kick),
      topSample (top),
      amp (ampPoints),
      pitch (pitchPoints),
      releaseCoef (static_cast<float> (std::exp (-1.0 / (0.0015 * rate)))),
      peakCoef (static_cast<float> (std::exp (-1.0 / (0.04 * rate)))),
      invLogLength (invLogKickLength (p)),
      decay (p),
      body (p),
      kickStep (kick != nullptr ? kick->sampleRate / rate : 0.0),
      topStep (top != nullptr ? top->sampleRate / rate : 0.0)
{
}

float pitchToNorm (float hz) noexcept
{
    return std::log (juce::jlimit (20.0f, 12000.0f, hz) / 20.0f) / lnPitchSpan;
}

float normToPitch (float norm) noexcept
{
    return 20.0f * std::exp (juce::jlimit (0.0f, 1.0f, norm) * lnPitchSpan);
}

float shapedDecay (double seconds, const KickParams& params) noexcept
{
    return DecayCurve (params) (seconds);
}

float synthBody (KickEngine::Voice& voice, const KickParams& params, double sampleRate,
                 const EnvelopePoint* pitchPoints, int pointCount) noexcept
{
    if (! voice.bodyActive)
        return 0.0f;
    return synthBodyStep (voice, BodyShape (params), params.click, 1.0 / sampleRate, pitchPoints, pointCount) * voice.gain;
}

float ampEnvelopeGain (double seconds, const KickParams& params, const EnvelopePoint* points, int pointCount) noexcept
{
    return ampGainFromPoints (seconds, invLogKickLength (params), points, pointCount);
}

namespace
{
forcedinline void renderVoiceSample (KickEngine::Voice& v, const VoiceContext& c, float& kickSum, float& topSum) noexcept
{
    const KickParams& p = c.params;
    const double dt = c.dt;

    float fade = 1.0f;
    if (v.fading)
    {
        v.fadeGain *= c.releaseCoef;
        if (v.fadeGain < 0.001f)
        {
            v.reset();
            return;
        }
        fade = v.fadeGain;
    }

    const float amp = ampGainFromPoints (v.time, c.invLogLength, c.amp.points.data(), c.amp.count);

    if (v.bodyActive)
    {
        float b;
        if (const auto* kick = c.kickSample)
        {
            const int length = kick->buffer.getNumSamples();
            float s = 0.0f;
            if (v.kickPos < length - 1)
            {
                s = interpolate (kick->buffer.getReadPointer (0), v.kickPos);
                v.kickPos += c.kickStep;
            }
            const float e = c.decay (v.time);
            v.time += dt;
            b = s * e;
            v.samplePeak = std::max (v.samplePeak * c.peakCoef, std::abs (b));
            if ((v.kickPos >= length - 1 || e < 0.0001f) && v.samplePeak < 0.0001f)
                v.bodyActive = false;
        }
        else
        {
            b = synthBodyStep (v, c.body, p.click, dt, c.pitch.points.data(), c.pitch.count);
        }
        kickSum += b * v.gain * p.subamt * amp * fade;
    }

    if (v.subActive)
    {
        if (p.subosc > 0.001f)
        {
            const float hz = (c.kickSample != nullptr && c.kickSample->subHz > 0.0f) ? c.kickSample->subHz : p.fend;
            advancePhase (v.subPhase, hz, dt);
            const float e = c.decay (v.subTime);
            kickSum += sinOfPhase (v.subPhase) * e * p.subosc * 0.9f * v.gain * amp * fade;
            v.subTime += dt;
            if (v.subTime > (p.tdecay + p.tend) * 0.001 && e < 0.0001f)
                v.subActive = false;
        }
        else
        {
            v.subActive = false;
        }
    }

    if (v.topPos >= 0.0)
    {
        const auto* top = c.topSample;
        if (top == nullptr || v.topPos >= top->buffer.getNumSamples() - 1)
        {
            v.topPos = -1.0;
        }
        else
        {
            topSum += interpolate (top->buffer.getReadPointer (0), v.topPos) * v.gain * fade;
            v.topPos += c.topStep;
        }
    }
}

} // namespace

void renderVoice (KickEngine::Voice& voice, const VoiceContext& context, float& kickSum, float& topSum) noexcept
{
    renderVoiceSample (voice, context, kickSum, topSum);
}

void renderVoiceSpan (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums, float* topSums, int count) noexcept
{
    // A local copy cannot alias the sums, so its state stays in registers across the span.
    auto v = voice;
    for (int i = 0; i < count && v.isBusy(); ++i)
        renderVoiceSample (v, context, kickSums[i], topSums[i]);
    voice = v;
}
