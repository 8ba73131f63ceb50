#include "KickVoice.h"

#include "WideVectors.h"

#include <algorithm>
#include <cmath>

// A voice is rendered over short spans, stage by stage: the clocks and phases advance in
// cheap sequential loops, while the costly curves (decays, sweep, envelope, sines) are
// evaluated for the whole span in loops without branches that the compiler vectorises.
// Every sample still follows the per-sample rules exactly, and a span of one sample is
// the plain per-sample voice. The span's functions are inlined into both the baseline and
// the wide build of the voice (WideVectors.h).

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int maxSpan = 64;
// Twice the level at which a body or sub ends: a falling curve that a span leaves above this
// has not reached the end anywhere in it, whatever its last bits.
constexpr float surelyAboveEnd = 0.0002f;
// The pitch scale spans the start frequency's range.
constexpr float lowestPitch = parameterTable[ParamIndex::fstart].start;
constexpr float highestPitch = parameterTable[ParamIndex::fstart].end;
const float lnPitchSpan = std::log (highestPitch / lowestPitch);

inline float curveExponent (const KickParams& p) noexcept
{
    constexpr auto& curve = parameterTable[ParamIndex::vsweep];
    return 1.0f / juce::jlimit (curve.start, curve.end, p[ParamIndex::vsweep]);
}

float invLogKickLength (const KickParams& p) noexcept
{
    return 1.0f / std::log (std::max (p[ParamIndex::tend] + p[ParamIndex::tsweep] + p[ParamIndex::tdecay], 2.0f));
}

// Clock values at the start of each of n samples, and after the last one.
OSTRADA_INLINE_IN_BOTH_BUILDS void clockTimes (double start, double dt, int n, double* times) noexcept
{
    double t = start;
    for (int i = 0; i < n; ++i)
    {
        times[i] = t;
        t += dt;
    }
    times[n] = t;
}

// Advances a phase through n samples of the given frequencies. Keeps every phase, and
// each as phase - pi in single precision, ready for sinOfCentredPhase.
OSTRADA_INLINE_IN_BOTH_BUILDS void advancePhases (double phase, const float* hz, double dt, int n, double* phases,
                                                  float* centred) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        phase += twoPi * hz[i] * dt;
        while (phase > twoPi)
            phase -= twoPi;
        phases[i] = phase;
        centred[i] = static_cast<float> (phase - pi);
    }
}

OSTRADA_INLINE_IN_BOTH_BUILDS void sines (const float* centred, int n, float* out) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = fastmath::sinOfCentredPhase (centred[i]);
}

// decay(t) for n clock values (increasing). Most spans lie wholly inside the hold.
OSTRADA_INLINE_IN_BOTH_BUILDS void decayValues (const DecayCurve& decay, const double* times, int n,
                                                float* out) noexcept
{
    if (times[n - 1] <= decay.hold)
        std::fill (out, out + n, 1.0f);
    else
        for (int i = 0; i < n; ++i)
            out[i] = decay (times[i]);
}

// The pitch through the pitch points at each of n ascending times, to the bit what pitchAt
// gives sample by sample. With the points in order of time, as the screen keeps them, each
// sample's stretch between two points is found from the last sample's on, not from the first
// point, and the pitches then come in one pass the compiler vectorises. Points out of order
// (a restored state may hold any) take pitchAt's own walk.
OSTRADA_INLINE_IN_BOTH_BUILDS void pitchesThroughPoints (const BodyShape& body, const EnvelopePoint* points, int count,
                                                         const double* times, int n, float* hz) noexcept
{
    bool ordered = true;
    for (int k = 1; k < count; ++k)
        ordered = ordered && points[k - 1].x <= points[k].x;
    if (! ordered)
    {
        for (int i = 0; i < n; ++i)
            hz[i] = body.pitchAt (times[i], points, count);
        return;
    }

    float u[maxSpan], fromX[maxSpan], fromY[maxSpan], toX[maxSpan], toY[maxSpan];
    int next = 0; // the first point at or past the sample's place in the sweep
    for (int i = 0; i < n; ++i)
    {
        const auto at = static_cast<float> (times[i] * body.invSweep);
        while (next < count && points[next].x < at)
            ++next;
        u[i] = at;
        fromX[i] = next > 0 ? points[next - 1].x : 0.0f;
        fromY[i] = next > 0 ? points[next - 1].y + body.normShift : body.normStart;
        toX[i] = next < count ? points[next].x : 1.0f;
        toY[i] = next < count ? points[next].y + body.normShift : body.normEnd;
    }
    for (int i = 0; i < n; ++i)
        hz[i] =
            normToPitch (fromY[i] + (toY[i] - fromY[i]) * (u[i] - fromX[i]) / std::max (toX[i] - fromX[i], 0.000001f));
    for (int i = 0; i < n; ++i)
        if (times[i] >= body.sweep)
            hz[i] = body.curvePitchAt (times[i]);
}

// The synthesized body for up to n samples. Returns how many samples it sounded: n, or
// fewer when it ended inside the span.
OSTRADA_INLINE_IN_BOTH_BUILDS int synthBodySpan (KickEngine::Voice& v, const BodyShape& body, float click, double dt,
                                                 const EnvelopePoint* pitchPoints, int pointCount, int n,
                                                 const double* times, float* out) noexcept
{
    double phases[maxSpan];
    float hz[maxSpan], centred[maxSpan], level[maxSpan], scaled[maxSpan];

    if (times[0] >= body.sweep)
    {
        std::fill (hz, hz + n, body.fend);
    }
    else if (pointCount <= 0)
    {
        for (int i = 0; i < n; ++i)
            hz[i] = body.curvePitchAt (times[i]);
    }
    else
    {
        pitchesThroughPoints (body, pitchPoints, pointCount, times, n, hz);
    }

    advancePhases (v.phase, hz, dt, n, phases, centred);

    if (times[n - 1] <= body.hold)
    {
        std::fill (level, level + n, 1.0f);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            scaled[i] = static_cast<float> ((times[i] - body.hold) * body.invDecay);
        for (int i = 0; i < n; ++i)
            level[i] = times[i] <= body.hold ? 1.0f : dbDecay (scaled[i]);
    }

    sines (centred, n, out);
    for (int i = 0; i < n; ++i)
        out[i] *= level[i];

    // The body ends once past the hold and 80 dB down. Its level only falls, so a span that
    // ends well above that cannot hold the end.
    int sounding = n;
    for (int i = 0; i < n && level[n - 1] < surelyAboveEnd; ++i)
    {
        if (times[i + 1] > body.hold && level[i] < 0.0001f)
        {
            sounding = i + 1;
            v.bodyActive = false;
            break;
        }
    }

    // Click: the first difference of white noise, fading out quadratically over 3 ms.
    if (click > 0.0f)
    {
        for (int i = 0; i < sounding && times[i] < 0.003; ++i)
        {
            v.noiseSeed = v.noiseSeed * 1664525u + 1013904223u;
            const float r = static_cast<float> (static_cast<int32_t> (v.noiseSeed)) * (1.0f / 2147483648.0f);
            const auto fade = static_cast<float> (1.0 - times[i] / 0.003);
            out[i] += fade * fade * (r - v.lastNoise) * 0.7f * click;
            v.lastNoise = r;
        }
    }

    v.time = times[sounding];
    v.phase = phases[sounding - 1];
    return sounding;
}

OSTRADA_INLINE_IN_BOTH_BUILDS float interpolate (const float* data, double pos) noexcept
{
    const auto i = static_cast<int> (pos);
    const auto frac = static_cast<float> (pos - i);
    return data[i] + frac * (data[i + 1] - data[i]);
}

// The kick sample under the shaped decay, for up to n samples. Returns how many samples
// it sounded.
OSTRADA_INLINE_IN_BOTH_BUILDS int sampleBodySpan (KickEngine::Voice& v, const VoiceContext& c, int n,
                                                  const double* times, float* out) noexcept
{
    const auto& kick = *c.kickSample;
    const int length = kick.buffer.getNumSamples();
    const float* data = kick.buffer.getReadPointer (0);

    float decay[maxSpan];
    decayValues (c.decay, times, n, decay);
    const double step = c.kickStep * v.pitchRatio;

    for (int i = 0; i < n; ++i)
    {
        float s = 0.0f;
        if (v.kickPos < length - 1)
        {
            s = interpolate (data, v.kickPos);
            v.kickPos += step;
        }
        out[i] = s * decay[i];
        v.samplePeak = std::max (v.samplePeak * c.peakCoef, std::abs (out[i]));

        // The peak follower keeps the body alive until its output has stayed low a while.
        if ((v.kickPos >= length - 1 || decay[i] < 0.0001f) && v.samplePeak < 0.0001f)
        {
            v.bodyActive = false;
            v.time = times[i + 1];
            return i + 1;
        }
    }
    v.time = times[n];
    return n;
}

// The sub oscillator for up to n samples. Returns how many samples it sounded.
OSTRADA_INLINE_IN_BOTH_BUILDS int subSpan (KickEngine::Voice& v, const VoiceContext& c, int n, float* out) noexcept
{
    const auto& p = c.params;
    const float root =
        (c.kickSample != nullptr && c.kickSample->subHz > 0.0f) ? c.kickSample->subHz : p[ParamIndex::fend];
    const float hz = transposedPitch (root, v.pitchRatio, ParamIndex::fend);

    double times[maxSpan + 1], phases[maxSpan];
    float freq[maxSpan], centred[maxSpan], decay[maxSpan];
    clockTimes (v.subTime, c.dt, n, times);
    decayValues (c.decay, times, n, decay);
    std::fill (freq, freq + n, hz);
    advancePhases (v.subPhase, freq, c.dt, n, phases, centred);
    sines (centred, n, out);
    for (int i = 0; i < n; ++i)
        out[i] *= decay[i];

    const double end = (p[ParamIndex::tdecay] + p[ParamIndex::tend]) * 0.001;
    for (int i = 0; i < n && decay[n - 1] < surelyAboveEnd; ++i)
    {
        if (times[i + 1] > end && decay[i] < 0.0001f)
        {
            v.subActive = false;
            v.subTime = times[i + 1];
            v.subPhase = phases[i];
            return i + 1;
        }
    }
    v.subTime = times[n];
    v.subPhase = phases[n - 1];
    return n;
}
} // namespace

namespace
{
// Amplitude-envelope gains for n values of the body clock.
OSTRADA_INLINE_IN_BOTH_BUILDS void ampGains (const VoiceContext& c, const double* times, int n, float* out) noexcept
{
    const int count = c.amp.count;
    if (count <= 0)
    {
        std::fill (out, out + n, 1.0f);
        return;
    }

    float x[maxSpan];
    for (int i = 0; i < n; ++i)
        x[i] = std::max (static_cast<float> (times[i] * 1000.0), 1.0f);
    for (int i = 0; i < n; ++i)
        x[i] = juce::jlimit (0.0f, 1.0f, fastmath::log (x[i]) * c.invLogLength);

    // Interpolate on the first point at or after x. The clock only moves forward, so the
    // search carries on from the previous sample's segment.
    const auto* points = c.amp.points.data();
    const auto& first = points[0];
    const auto& last = points[count - 1];

    // Most spans lie within one segment (or wholly before or after the points): then one loop
    // without branches does the same sums for all of it.
    const auto segmentOf = [&] (float at)
    {
        if (at <= first.x)
            return 0;
        if (at >= last.x)
            return count;
        int segment = 1;
        while (points[segment].x < at)
            ++segment;
        return segment;
    };
    const int segment = n > 0 ? segmentOf (x[0]) : 0;
    if (n > 0 && segmentOf (x[n - 1]) == segment)
    {
        if (segment == 0 || segment == count)
        {
            std::fill (out, out + n, segment == 0 ? first.y : last.y);
            return;
        }
        const auto& a = points[segment - 1];
        const auto& b = points[segment];
        const float width = std::max (b.x - a.x, 0.000001f), rise = b.y - a.y;
        for (int i = 0; i < n; ++i)
            out[i] = a.y + (x[i] - a.x) / width * rise;
        return;
    }

    int k = 1;
    for (int i = 0; i < n; ++i)
    {
        if (x[i] <= first.x)
        {
            out[i] = first.y;
            continue;
        }
        if (x[i] >= last.x)
        {
            out[i] = last.y;
            continue;
        }
        if (points[k - 1].x >= x[i])
            k = 1;
        while (points[k].x < x[i])
            ++k;
        const auto& a = points[k - 1];
        const auto& b = points[k];
        out[i] = a.y + (x[i] - a.x) / std::max (b.x - a.x, 0.000001f) * (b.y - a.y);
    }
}

// The sweep a voice plays: a kick transposed by its note sweeps between its own pitches.
BodyShape shapeFor (const KickEngine::Voice& v, const VoiceContext& c) noexcept
{
    return equalsExactly (v.pitchRatio, 1.0f) ? c.body : BodyShape (c.params, v.pitchRatio);
}

// One span of at most maxSpan samples of a busy voice.
OSTRADA_INLINE_IN_BOTH_BUILDS void renderShortSpan (KickEngine::Voice& v, const VoiceContext& c, const BodyShape& shape,
                                                    float* kickSums, float* topSums, int n) noexcept
{
    const auto& p = c.params;

    // How many samples the voice lives through, and its fade factor for each.
    float fade[maxSpan];
    int live = n;
    if (v.fading)
    {
        float g = v.fadeGain;
        for (int i = 0; i < n; ++i)
        {
            g *= c.releaseCoef;
            if (g < 0.001f)
            {
                live = i;
                break;
            }
            fade[i] = g;
        }
    }
    else
    {
        std::fill (fade, fade + n, 1.0f);
    }

    // The body clock at each sample; it stops when the body ends, and the envelope keeps
    // reading it after that.
    double times[maxSpan + 1];
    float body[maxSpan];
    int bodySamples = 0;
    if (v.bodyActive && live > 0)
    {
        clockTimes (v.time, c.dt, live, times);
        bodySamples = c.kickSample != nullptr ? sampleBodySpan (v, c, live, times, body)
                                              : synthBodySpan (v, shape, p[ParamIndex::click], c.dt,
                                                               c.pitch.points.data(), c.pitch.count, live, times, body);
    }
    else
    {
        times[0] = v.time;
    }

    float sub[maxSpan];
    int subSamples = 0, subBusy = 0;
    if (v.subActive && live > 0)
    {
        subBusy = 1;
        if (p[ParamIndex::subosc] > subAudibleAmount)
            subSamples = subBusy = subSpan (v, c, live, sub);
        else
            v.subActive = false;
    }

    float top[maxSpan];
    int topSamples = 0, topBusy = 0;
    if (v.topPos >= 0.0 && live > 0)
    {
        const auto* sample = c.topSample;
        const int length = sample != nullptr ? sample->buffer.getNumSamples() : 0;
        const float* data = sample != nullptr ? sample->buffer.getReadPointer (0) : nullptr;
        for (; topSamples < live; ++topSamples)
        {
            if (data == nullptr || v.topPos >= length - 1)
            {
                v.topPos = -1.0;
                break;
            }
            top[topSamples] = interpolate (data, v.topPos);
            v.topPos += c.topStep;
        }
        topBusy = std::min (topSamples + 1, live);
    }

    // The samples this voice was busy for; past them it is free and renders nothing.
    const bool stillBusy = v.isBusy();
    const int processed = stillBusy ? live : std::max ({ bodySamples, subBusy, topBusy });

    for (int i = bodySamples + 1; i < processed; ++i)
        times[i] = times[bodySamples];
    float amp[maxSpan];
    ampGains (c, times, std::max (processed, 0), amp);

    for (int i = 0; i < bodySamples; ++i)
        kickSums[i] += body[i] * v.gain * p[ParamIndex::subamt] * amp[i] * fade[i];
    for (int i = 0; i < subSamples; ++i)
        kickSums[i] += sub[i] * p[ParamIndex::subosc] * subGain * v.gain * amp[i] * fade[i];
    for (int i = 0; i < topSamples; ++i)
        topSums[i] += top[i] * v.gain * fade[i];

    if (v.fading)
    {
        if (stillBusy && live < n)
            v.reset(); // faded out: the voice stops at sample `live`
        else if (processed > 0)
            v.fadeGain = fade[processed - 1];
    }
}
} // namespace

DecayCurve::DecayCurve (const KickParams& p) noexcept
    : hold (p[ParamIndex::tend] * 0.001),
      invDecay (1.0 / std::max (static_cast<double> (p[ParamIndex::tdecay] * 0.001f), 0.001)),
      invCurve (curveExponent (p))
{
}

BodyShape::BodyShape (const KickParams& p, float pitchRatio) noexcept
    : sweep (p[ParamIndex::tsweep] * 0.001),
      invSweep (1.0 / sweep),
      hold (p[ParamIndex::tsweep] * 0.001 + p[ParamIndex::tend] * 0.001),
      invDecay (1.0 / std::max (static_cast<double> (p[ParamIndex::tdecay] * 0.001f), 0.001)),
      invCurve (curveExponent (p)),
      fstart (transposedPitch (p[ParamIndex::fstart], pitchRatio, ParamIndex::fstart)),
      fend (transposedPitch (p[ParamIndex::fend], pitchRatio, ParamIndex::fend)),
      normStart (pitchToNorm (fstart)),
      normEnd (pitchToNorm (fend)),
      normShift (std::log (pitchRatio) / lnPitchSpan)
{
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
    return std::log (juce::jlimit (lowestPitch, highestPitch, hz) / lowestPitch) / lnPitchSpan;
}

float normToPitch (float norm) noexcept
{
    return lowestPitch * fastmath::exp (juce::jlimit (0.0f, 1.0f, norm) * lnPitchSpan);
}

float shapedDecay (double seconds, const KickParams& params) noexcept
{
    return DecayCurve (params) (seconds);
}

float synthBody (KickEngine::Voice& voice, const KickParams& params, double sampleRate,
                 const EnvelopePoint* pitchPoints, int pointCount) noexcept
{
    float out = 0.0f;
    synthBodySamples (voice, params, sampleRate, pitchPoints, pointCount, &out, 1);
    return out;
}

int synthBodySamples (KickEngine::Voice& voice, const KickParams& params, double sampleRate,
                      const EnvelopePoint* pitchPoints, int pointCount, float* out, int count) noexcept
{
    const BodyShape body (params);
    const double dt = 1.0 / sampleRate;
    int done = 0;
    while (done < count && voice.bodyActive)
    {
        const int n = std::min (maxSpan, count - done);
        double times[maxSpan + 1];
        clockTimes (voice.time, dt, n, times);
        const int sounded =
            synthBodySpan (voice, body, params[ParamIndex::click], dt, pitchPoints, pointCount, n, times, out + done);
        for (int i = done; i < done + sounded; ++i)
            out[i] *= voice.gain;
        done += sounded;
    }
    return done;
}

float ampEnvelopeGain (double seconds, const KickParams& params, const EnvelopePoint* points, int pointCount) noexcept
{
    EnvelopeArray envelope;
    envelope.assign (points, pointCount);
    const EnvelopeArray none;
    const VoiceContext context (params, 44100.0, nullptr, nullptr, envelope, none);
    float gain = 1.0f;
    ampGains (context, &seconds, 1, &gain);
    return gain;
}

namespace
{
OSTRADA_INLINE_IN_BOTH_BUILDS void renderVoiceSpans (KickEngine::Voice& voice, const VoiceContext& context,
                                                     float* kickSums, float* topSums, int count) noexcept
{
    // A local copy cannot alias the sums, so the compiler keeps its state in registers.
    auto v = voice;
    const auto shape = shapeFor (v, context);
    for (int done = 0; done < count && v.isBusy(); done += maxSpan)
        renderShortSpan (v, context, shape, kickSums + done, topSums + done, std::min (maxSpan, count - done));
    voice = v;
}

void renderVoiceSpansBaseline (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums, float* topSums,
                               int count) noexcept
{
    renderVoiceSpans (voice, context, kickSums, topSums, count);
}

#if OSTRADA_HAS_WIDE_BUILD
OSTRADA_WIDE_BUILD void renderVoiceSpansWide (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums,
                                              float* topSums, int count) noexcept
{
    renderVoiceSpans (voice, context, kickSums, topSums, count);
}
#endif
} // namespace

void renderVoiceSpan (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums, float* topSums,
                      int count) noexcept
{
#if OSTRADA_HAS_WIDE_BUILD
    if (widevectors::inUse())
    {
        renderVoiceSpansWide (voice, context, kickSums, topSums, count);
        return;
    }
#endif
    renderVoiceSpansBaseline (voice, context, kickSums, topSums, count);
}

void renderVoice (KickEngine::Voice& voice, const VoiceContext& context, float& kickSum, float& topSum) noexcept
{
    renderShortSpan (voice, context, shapeFor (voice, context), &kickSum, &topSum, 1);
}
