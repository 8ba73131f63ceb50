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

RenderedKick render (const Source& source)
{
    // As on the audio thread: denormals would slow the decaying tails badly.
    const juce::ScopedNoDenormals noDenormals;

    KickEngine engine;
    engine.params = source.params;
    engine.params.poly = false;
    engine.params.solokick = false;
    engine.params.solotop = false;
    engine.prepare (sampleRate);
    engine.setKickSample (source.kickSample);
    engine.setTopSample (source.topSample);
    engine.setAmpEnvelope (source.ampEnvelope.begin(), source.ampEnvelope.size());
    engine.setPitchEnvelope (source.pitchEnvelope.begin(), source.pitchEnvelope.size());
    engine.trigger (KickEngine::hitNote);

    RenderedKick kick;
    kick.audio.setSize (2, maxFrames);
    kick.audio.clear();

    while (kick.renderedFrames < maxFrames)
    {
        const int count = juce::jmin (chunkFrames, maxFrames - kick.renderedFrames);
        engine.render (kick.audio, kick.renderedFrames, count);
        kick.renderedFrames += count;
        if (engine.countBusyVoices() == 0)
            break;
    }
    return kick;
}

int trimmedLength (const juce::AudioBuffer<float>& audio, int renderedFrames)
{
    const float* left = audio.getReadPointer (0);
    int last = renderedFrames - 1;
    while (last > 0 && std::abs (left[last]) < audibleLevel)
        --last;
    return juce::jmin (juce::jmax (last, 0) + tailFrames, renderedFrames);
}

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
