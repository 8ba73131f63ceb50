// Writes the fuzzers' seed corpora: small valid inputs made by our own code.
//   make_fuzz_seeds <corpus-root>
#include "../SampleFiles.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// The sample-file fuzzer reads its first byte as the format, the rest as the file.
void writeSampleSeed (const juce::File& folder, const juce::String& name, int formatIndex, double rate, int channels,
                      int frames, int bits)
{
    static const char* const extensions[] { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    const auto audioFile = folder.getChildFile ("seed" + juce::String (extensions[formatIndex]));
    samplefiles::write (audioFile, rate, channels, frames, samplefiles::decayingSine (70.0, rate, 0.01), bits);

    juce::MemoryBlock bytes;
    const auto selector = static_cast<char> (formatIndex);
    bytes.append (&selector, 1);
    juce::MemoryBlock audio;
    audioFile.loadFileAsData (audio);
    bytes.append (audio.getData(), audio.getSize());
    audioFile.deleteFile();
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_fuzz_seeds <corpus-root>\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    const auto samples = root.getChildFile ("fuzz_sample_file");
    samples.createDirectory();
    writeSampleSeed (samples, "wav-16-mono", 0, 22050.0, 1, 400, 16);
    writeSampleSeed (samples, "wav-float-stereo", 0, 44100.0, 2, 300, 32);
    writeSampleSeed (samples, "aiff-24-stereo", 1, 48000.0, 2, 300, 24);
    writeSampleSeed (samples, "flac-16-mono", 2, 44100.0, 1, 600, 16);
    writeSampleSeed (samples, "ogg-stereo", 3, 44100.0, 2, 2000, 16);
    writeSampleSeed (samples, "mp3-mono", 4, 44100.0, 1, 2400, 16);
    return 0;
}
