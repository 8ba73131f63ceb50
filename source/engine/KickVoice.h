#pragma once

#include "KickEngine.h"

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

// Gain of the amplitude envelope at `seconds` since the trigger (1 for an empty list).
float ampEnvelopeGain (double seconds, const KickParams& params, const EnvelopePoint* points, int pointCount) noexcept;

// shapedDecay with its constants worked out once.
struct DecayCurve
{
    double hold;
    double invDecay;
    float invCurve;

    explicit DecayCurve (const KickParams& params) noexcept;
    float operator() (double seconds) const noexcept;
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

    explicit BodyShape (const KickParams& params) noexcept;
    float pitchAt (double seconds, const EnvelopePoint* points, int count) const noexcept;
};

// What one render call fixes for every voice and sample it renders.
struct VoiceContext
{
    VoiceContext (const KickParams& params, double sampleRate, const KickEngine::SampleData* kickSample,
                  const KickEngine::SampleData* topSample, const EnvelopeArray& amp, const EnvelopeArray& pitch) noexcept;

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
void renderVoiceSpan (KickEngine::Voice& voice, const VoiceContext& context, float* kickSums, float* topSums, int count) noexcept;
