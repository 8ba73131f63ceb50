#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

#include "Envelope.h"
#include "KickEngine.h"
#include "KickParams.h"

// Renders one kick offline, as note 36 plays it, at 44100 Hz: what the editor drags out of
// its window and the command-line renderer writes (the file itself is written by
// files/KickExport.h).
namespace kickexport
{
inline constexpr double sampleRate = 44100.0;
inline constexpr int maxFrames = 529200; // 12 seconds
inline constexpr int chunkFrames = 512;
inline constexpr int tailFrames = 2205; // 50 ms kept after the last audible frame
inline constexpr float audibleLevel = 0.0001f;

// Everything the kick is made of at the moment of the export. The samples are shared with
// the live engine, never copied.
struct Source
{
    KickParams params;
    std::shared_ptr<const KickEngine::SampleData> kickSample;
    std::shared_ptr<const KickEngine::SampleData> topSample;
    juce::Array<EnvelopePoint> ampEnvelope;
    juce::Array<EnvelopePoint> pitchEnvelope;
};

struct RenderedKick
{
    juce::AudioBuffer<float> audio; // maxFrames long; frames past `renderedFrames` are silent
    int renderedFrames = 0;
};

// Renders on a private engine, chunk by chunk, until no voice is busy or 12 seconds are full.
// Polyphony and both solos are off: the file always holds the kick and its top layer.
RenderedKick render (const Source& source);

// The length of the file: 50 ms past the last frame of channel 0 that reaches the audible
// level, but never past the rendered frames.
int trimmedLength (const juce::AudioBuffer<float>& audio, int renderedFrames);

} // namespace kickexport
