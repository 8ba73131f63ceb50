#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

// Real audio files written by the tests, in a temporary folder of their own.
namespace samplefiles
{
using Generator = std::function<float (int channel, int frame)>;

struct TempFolder
{
    TempFolder() : folder (juce::File::createTempFile ("ostrada-samples")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

inline std::unique_ptr<juce::AudioFormat> formatFor (const juce::String& extension)
{
    if (extension == ".aiff" || extension == ".aif")
        return std::make_unique<juce::AiffAudioFormat>();
    if (extension == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    if (extension == ".ogg")
        return std::make_unique<juce::OggVorbisAudioFormat>();
    return std::make_unique<juce::WavAudioFormat>();
}

inline juce::AudioBuffer<float> makeAudio (int channels, int frames, const Generator& generator)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample (ch, i, generator (ch, i));
    return audio;
}

// MP3s are made by the lame encoder, which Debian builds for Linux alone. Under Wine a Windows
// program can start the Linux one but never learns that it has finished, so the Windows tests
// leave MP3 out (scripts/test-windows.sh has the Windows renderer read one instead).
#if JUCE_WINDOWS
constexpr bool canWriteMp3 = false;
#else
constexpr bool canWriteMp3 = true;
#endif

// Writes WAV, AIFF, FLAC or Ogg Vorbis by extension; MP3 through the lame encoder.
inline bool write (const juce::File& file, double rate, int channels, int frames, const Generator& generator,
                   int bits = 24)
{
    file.deleteFile();
    const auto audio = makeAudio (channels, frames, generator);

    if (file.hasFileExtension (".mp3"))
    {
        const auto wav = file.withFileExtension (".source.wav");
        if (! write (wav, rate, channels, frames, generator, 16))
            return false;
        juce::ChildProcess lame;
        const bool ok = lame.start (juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(),
                                                        file.getFullPathName() }) &&
                        lame.waitForProcessToFinish (60000) && lame.getExitCode() == 0;
        wav.deleteFile();
        return ok && file.existsAsFile();
    }

    auto format = formatFor (file.getFileExtension().toLowerCase());
    if (file.hasFileExtension (".ogg"))
        bits = 16;
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
        stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, file.hasFileExtension (".ogg") ? 8 : 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

// A decaying sine, as a simple kick would be.
inline Generator decayingSine (double hz, double rate, double decaySeconds = 0.15)
{
    return [=] (int, int i)
    {
        const double t = i / rate;
        return static_cast<float> (0.8 * std::sin (juce::MathConstants<double>::twoPi * hz * t) *
                                   std::exp (-t / decaySeconds));
    };
}
} // namespace samplefiles
