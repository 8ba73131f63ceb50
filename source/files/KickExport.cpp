#include "KickExport.h"

#include "Dither.h"
#include "SamplerChunks.h"

namespace kickexport
{
namespace
{
constexpr int streamBufferBytes = 32768;

// Any seed would do; a fixed one makes the same kick always give the same 16-bit file.
constexpr juce::int64 ditherSeed = 0x4f73746b;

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

juce::StringPairArray metadataFor (const FileFormat& format, float rootHz)
{
    switch (format.type)
    {
        case FileType::wav:
            return samplerchunks::wavMetadata (rootHz, format.sampleRate);
        case FileType::aiff:
            return samplerchunks::aiffMetadata (rootHz);
        case FileType::flac:
            break;
    }
    return {};
}

int bitsOf (SampleFormat samples)
{
    switch (samples)
    {
        case SampleFormat::int16:
            return 16;
        case SampleFormat::float32:
            return 32;
        case SampleFormat::int24:
            break;
    }
    return 24;
}

// Dithered 16-bit samples go to the writer as integers, so that its own conversion from
// float (which truncates) never touches them.
bool writeDithered (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& audio, int frames)
{
    juce::Random noise (ditherSeed);
    std::vector<std::vector<int>> channels;
    std::vector<const int*> pointers;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        channels.push_back (ditherTo16Bit (audio.getReadPointer (ch), frames, noise));
    for (const auto& channel : channels)
        pointers.push_back (channel.data());
    pointers.push_back (nullptr);
    return writer.write (pointers.data(), frames);
}
} // namespace

std::unique_ptr<juce::AudioFormat> makeAudioFormat (FileType type)
{
    switch (type)
    {
        case FileType::aiff:
            return std::make_unique<juce::AiffAudioFormat>();
        case FileType::flac:
            return std::make_unique<juce::FlacAudioFormat>();
        case FileType::wav:
            break;
    }
    return std::make_unique<juce::WavAudioFormat>();
}

bool writeKick (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, int frames, const FileFormat& format,
                float rootHz)
{
    // Only WAV has a float form in JUCE's writers; AIFF would quietly write 24 bits instead.
    if (format.samples == SampleFormat::float32 && format.type != FileType::wav)
        return false;

    const auto audioFormat = makeAudioFormat (format.type);
    auto view = std::make_unique<UnownedStream> (stream);
    constexpr int flacCompressionLevel = 5; // libFLAC's own default
    std::unique_ptr<juce::AudioFormatWriter> writer (audioFormat->createWriterFor (
        view.get(), format.sampleRate, juce::AudioChannelSet::stereo(), bitsOf (format.samples),
        metadataFor (format, rootHz), format.type == FileType::flac ? flacCompressionLevel : 0));
    if (writer == nullptr)
        return false;

    view.release(); // the writer owns it now
    // On the way out the writer goes back and completes the header.
    if (format.samples == SampleFormat::int16)
        return writeDithered (*writer, audio, frames);
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int frames, float rootHz)
{
    // The stream appends to an existing file, so an old file goes first. A folder of that
    // name is left alone; opening the stream then fails.
    if (file.existsAsFile())
        file.deleteFile();

    juce::FileOutputStream stream (file, streamBufferBytes);
    if (stream.failedToOpen())
        return false;

    const bool written = writeKick (stream, audio, frames, {}, rootHz);
    stream.flush();
    if (written && stream.getStatus().wasOk())
        return true;

    // A file cut short by a full disk would still open in a host, silently wrong.
    file.deleteFile();
    return false;
}

bool exportToFile (const kickrender::Source& source, const juce::File& file)
{
    const auto kick = kickrender::render (source);
    return writeWav (file, kick.audio, kickrender::trimmedLength (kick), kickrender::rootFrequency (source));
}

bool exportToMemory (const kickrender::Source& source, juce::MemoryBlock& bytes, const FileFormat& format)
{
    const auto kick = kickrender::render (source, format.sampleRate);
    const int frames = kickrender::trimmedLength (kick);

    // Room for the whole file up front: growing the block as the writer goes copied it over
    // and over. The stream trims it to the bytes written.
    constexpr size_t headerRoom = 1024;
    bytes.setSize (static_cast<size_t> (frames) * 2 * 4 + headerRoom);
    juce::MemoryOutputStream stream (bytes, false);
    return writeKick (stream, kick.audio, frames, format, kickrender::rootFrequency (source));
}
} // namespace kickexport
