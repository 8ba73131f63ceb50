#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/KickRender.h"

// Writes the offline-rendered kick as a 24-bit stereo WAV file at 44100 Hz.
namespace kickexport
{
inline constexpr int bitsPerSample = 24;

// Writes the first `frames` frames as a WAV file into `stream`. The writer completes the
// header by seeking back to it, so the stream must be able to seek.
bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, int frames);

// Replaces `file` with the first `frames` frames. False, leaving no file behind, when the
// file cannot be opened or not every byte reaches it.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int frames);

// Render, trim and write.
bool exportToFile (const Source& source, const juce::File& file);

// Render, trim and keep the finished file's bytes, for a target that cannot seek.
bool exportToMemory (const Source& source, juce::MemoryBlock& wav);
} // namespace kickexport
