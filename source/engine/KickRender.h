#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

#include "Envelope.h"
#include "KickEngine.h"
#include "KickParams.h"

// Renders one kick offline, as note 36 plays it: what the editor drags out of its window
// (always at 44100 Hz) and the command-line renderer writes (at 44100 Hz unless asked for
// another rate). The file itself is written by files/KickExport.h (namespace kickexport).
namespace kickrender
{
inline constexpr double sampleRate = 44100.0;
inline constexpr int chunkFrames = 512;
inline constexpr float audibleLevel = 0.0001f;

// A kick stops at 12 seconds and keeps 50 ms after its last audible frame, at any rate.
constexpr int maxFramesAt (double rate) noexcept
{
    return static_cast<int> (12.0 * rate + 0.5);
}
constexpr int tailFramesAt (double rate) noexcept
{
    return static_cast<int> (0.05 * rate + 0.5);
}
inline constexpr int maxFrames = maxFramesAt (sampleRate);   // 529200
inline constexpr int tailFrames = tailFramesAt (sampleRate); // 2205
static_assert (maxFrames == 529200 && tailFrames == 2205);

// Everything the kick is made of at the moment of the export. The samples are shared with
// the live engine, never copied.
struct Source
{
    KickParams params;
    // The note that plays it: the sound as set is note 36 at full velocity.
    int note = keyTrackRootNote;
    float velocity = 1.0f;
    std::shared_ptr<const KickEngine::SampleData> kickSample;
    std::shared_ptr<const KickEngine::SampleData> topSample;
    juce::Array<EnvelopePoint> ampEnvelope;
    juce::Array<EnvelopePoint> pitchEnvelope;
};

struct RenderedKick
{
    juce::AudioBuffer<float> audio; // the rendered frames, `renderedFrames` of them
    int renderedFrames = 0;
    double sampleRate = kickrender::sampleRate;
};

// Renders on a private engine, chunk by chunk, until no voice is busy or 12 seconds are full.
// Polyphony and both solos are off: the file always holds the kick and its top layer. Any
// number of renders may run at once on different threads.
RenderedKick render (const Source& source, double rate = sampleRate);

// The length of the file: 50 ms past the last frame of channel 0 that reaches the audible
// level, but never past the rendered frames.
int trimmedLength (const RenderedKick& kick);

// The kick's fundamental, as the screen shows it: the estimated root of a kick sample when
// one plays (0 when it has none), otherwise the end of the pitch sweep.
float rootFrequency (const Source& source) noexcept;

} // namespace kickrender
