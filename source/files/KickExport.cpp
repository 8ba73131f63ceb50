#include "KickExport.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace kickexport
{
namespace
{
constexpr int streamBufferBytes = 32768;

// Hands the writer a stream it does not own, so that write errors can still be read from
// the file stream once the writer has finished the header and gone.
class UnownedStream final : public juce::OutputStream
{
public:
    explicit UnownedStream (juce::OutputStream& target) : out (target) {}

    void flush() override { out.flush(); }
    bool setPosition (juce::int64 position) override { return out.setPosition (position); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return out.write (data, numBytes); }

private:
    juce::OutputStream& out;
};
} // namespace

bool writeWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, int frames)
{
    juce::WavAudioFormat wav;
    auto view = std::make_unique<UnownedStream> (stream);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (view.get(), sampleRate, juce::AudioChannelSet::stereo(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;

    view.release(); // the writer owns it now
    // On the way out the writer goes back and completes the header.
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int frames)
{
    // The stream appends to an existing file, so an old file goes first. A folder of that
    // name is left alone; opening the stream then fails.
    if (file.existsAsFile())
        file.deleteFile();

    juce::FileOutputStream stream (file, streamBufferBytes);
    if (stream.failedToOpen())
        return false;

    const bool written = writeWav (stream, audio, frames);
    stream.flush();
    if (written && stream.getStatus().wasOk())
        return true;

    // A file cut short by a full disk would still open in a host, silently wrong.
    file.deleteFile();
    return false;
}

bool exportToFile (const Source& source, const juce::File& file)
{
    const auto kick = render (source);
    return writeWav (file, kick.audio, trimmedLength (kick.audio, kick.renderedFrames));
}

bool exportToMemory (const Source& source, juce::MemoryBlock& wav)
{
    const auto kick = render (source);
    wav.reset();
    juce::MemoryOutputStream stream (wav, false);
    return writeWav (stream, kick.audio, trimmedLength (kick.audio, kick.renderedFrames));
}
} // namespace kickexport
