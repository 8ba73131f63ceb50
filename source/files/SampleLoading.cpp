#include "SampleLoading.h"

#include "RegularFile.h"
#include "WavChunkCheck.h"

#include <cmath>

namespace
{
constexpr double maxFileSeconds = 10.0;
// Beyond any real audio file; a header claiming more is corrupt, and trusting it would
// size the ten-second read from a nonsense rate.
constexpr double maxSampleRate = 1.0e6;
constexpr int readBlockFrames = 4096;

// The frames, of the first `wanted`, that the file really holds. An uncompressed file cut
// short claims more than it holds, and its reader would pad the missing part with silence;
// mapping the file shows where its audio ends (the mapping is clipped to the file's size).
// Formats that cannot be mapped decode only what is there.
juce::int64 framesHeld (juce::AudioFormatManager& formats, const juce::AudioFormatReader& reader,
                        const juce::File& file, juce::int64 wanted)
{
    for (auto* format : formats)
    {
        if (format->getFormatName() != reader.getFormatName())
            continue;

        const std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (format->createMemoryMappedReader (file));
        if (mapped == nullptr)
            return wanted;
        return mapped->mapSectionOfFile ({ 0, wanted }) ? juce::jmin (wanted, mapped->getMappedSection().getEnd()) : 0;
    }
    return wanted;
}

void normalisePeak (juce::AudioBuffer<float>& buffer)
{
    const float peak = buffer.getMagnitude (0, 0, buffer.getNumSamples());
    if (peak > 0.000001f)
        buffer.applyGain (0.95f / peak);
}
} // namespace

std::shared_ptr<KickEngine::SampleData> readMonoSample (juce::AudioFormatReader& reader, int frames)
{
    const auto channels = static_cast<int> (reader.numChannels);
    auto sample = std::make_shared<KickEngine::SampleData>();
    sample->buffer.setSize (1, frames);
    sample->buffer.clear();
    sample->sampleRate = reader.sampleRate;

    const float channelGain = 1.0f / static_cast<float> (channels);
    juce::AudioBuffer<float> block (channels, juce::jmin (readBlockFrames, frames));
    for (int start = 0; start < frames; start += readBlockFrames)
    {
        const int count = juce::jmin (readBlockFrames, frames - start);
        block.clear();
        reader.read (&block, 0, count, start, true, true);
        for (int ch = 0; ch < channels; ++ch)
            sample->buffer.addFrom (0, start, block, ch, 0, count, channelGain);
    }
    return sample;
}

std::shared_ptr<KickEngine::SampleData> loadSampleFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! isRegularFile (file))
        return {};
    if (juce::FileInputStream stream (file); stream.openedOk() && wavchunks::hasOverlongListChunk (stream))
        return {};

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->lengthInSamples < 8 || reader->numChannels < 1 ||
        ! (reader->sampleRate > 0.0 && reader->sampleRate <= maxSampleRate))
        return {};

    const auto tenSeconds = static_cast<juce::int64> (reader->sampleRate * maxFileSeconds);
    const auto wanted = juce::jmin (reader->lengthInSamples, tenSeconds);
    const auto frames = static_cast<int> (framesHeld (formats, *reader, file, wanted));
    if (frames < 8)
        return {};

    auto sample = readMonoSample (*reader, frames);
    // A float file can hold NaN or infinity, which would poison every kick that plays it.
    auto* data = sample->buffer.getWritePointer (0);
    for (int i = 0; i < frames; ++i)
        data[i] = std::isfinite (data[i]) ? data[i] : 0.0f;
    trimLeadingSilence (*sample);
    normalisePeak (sample->buffer);
    sample->name = sampleNameFor (file);
    return sample;
}

void trimLeadingSilence (KickEngine::SampleData& sample)
{
    auto& buffer = sample.buffer;
    const int length = buffer.getNumSamples();
    if (length < 64)
        return;

    const float peak = buffer.getMagnitude (0, 0, length);
    if (peak < 0.000001f)
        return;

    const float* data = buffer.getReadPointer (0);
    int onset = 0;
    while (std::abs (data[onset]) < 0.02f * peak)
        ++onset;

    const int start = onset - 32;
    if (start <= 0 || start >= length - 32)
        return;

    juce::AudioBuffer<float> trimmed (1, length - start);
    trimmed.copyFrom (0, 0, buffer, 0, start, length - start);
    for (int j = 0; j < 16; ++j)
        trimmed.setSample (0, j, trimmed.getSample (0, j) * static_cast<float> (j) / 16.0f);
    buffer = std::move (trimmed);
}

float estimatePitch (const KickEngine::SampleData& sample, double rate)
{
    const int length = sample.buffer.getNumSamples();
    if (length < 1)
        return 0.0f;
    const float* data = sample.buffer.getReadPointer (0);

    int attack = 0;
    for (int i = 1; i < length; ++i)
        if (std::abs (data[i]) > std::abs (data[attack]))
            attack = i;
    if (std::abs (data[attack]) < 0.0001f)
        return 0.0f;

    // A 120 ms window from 20 ms after the peak, or from the peak when that leaves too little.
    const int window = static_cast<int> (0.12 * rate);
    int start = attack + static_cast<int> (0.02 * rate);
    int n = juce::jmin (window, length - start);
    if (n < static_cast<int> (0.03 * rate))
    {
        start = attack;
        n = juce::jmin (window, length - attack);
    }
    if (n < 256)
        return 0.0f;

    const float* w = data + start;
    double energy = 0.000000001;
    for (int i = 0; i < n; ++i)
        energy += static_cast<double> (w[i]) * w[i];

    // Lags from 250 Hz down to 20 Hz.
    const int minLag = juce::jmax (1, static_cast<int> (rate / 250.0));
    const int maxLag = juce::jmin (static_cast<int> (rate / 20.0), n - 1);
    int bestLag = 0;
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (int i = 0; i < n - lag; ++i)
            sum += static_cast<double> (w[i + lag]) * w[i];
        const double r = sum / energy;
        if (r > best)
        {
            best = r;
            bestLag = lag;
        }
    }

    if (bestLag == 0 || best < 0.25)
        return 0.0f;
    return static_cast<float> (rate / bestLag);
}

float subFrequencyFor (float pitchHz)
{
    while (pitchHz > 90.0f)
        pitchHz *= 0.5f;
    return pitchHz;
}

juce::String sampleNameFor (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const int nameStart = path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1;
    const int dot = path.lastIndexOfChar ('.');
    return dot > nameStart ? path.substring (nameStart, dot) : path.substring (nameStart);
}
