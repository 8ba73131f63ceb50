#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

#include "engine/KickRender.h"

// Writes the offline-rendered kick as an audio file: the drag-out's 24-bit stereo WAV at
// 44100 Hz, or what the command-line renderer asks for. WAV files carry the kick's root
// note in smpl and acid chunks, AIFF files in an INST chunk (files/SamplerChunks.h).
namespace kickexport
{
enum class FileType
{
    wav,
    aiff,
    flac
};

enum class SampleFormat
{
    int16, // with seeded TPDF dither (files/Dither.h)
    int24,
    float32 // WAV only
};

// The drag-out's 24-bit WAV at 44100 Hz unless the renderer asks for another.
struct FileFormat
{
    FileType type = FileType::wav;
    SampleFormat samples = SampleFormat::int24;
    double sampleRate = kickrender::sampleRate;
};

// JUCE's reader and writer for a file type.
std::unique_ptr<juce::AudioFormat> makeAudioFormat (FileType type);

// Writes the first `frames` frames as a file of `format` into `stream`, with the root note
// of `rootHz` (0 for none). The writers complete the header by seeking back to it, so the
// stream must be able to seek. False when the format cannot hold the samples or a write
// fails.
bool writeKick (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, int frames, const FileFormat& format,
                float rootHz);

// Replaces `file` with the drag-out's WAV of the first `frames` frames. False, leaving no
// file behind, when the file cannot be opened or not every byte reaches it.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int frames, float rootHz);

// Render, trim and write the drag-out's WAV file.
bool exportToFile (const kickrender::Source& source, const juce::File& file);

// Render at the format's rate, trim, and keep the finished file's bytes.
bool exportToMemory (const kickrender::Source& source, juce::MemoryBlock& bytes, const FileFormat& format = {});
} // namespace kickexport
