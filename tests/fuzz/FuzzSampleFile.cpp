// Feeds arbitrary bytes to the sample loader as a file of each readable format. The first
// byte picks the extension, the rest is the file.
#include "FuzzTarget.h"
#include "files/SampleLoading.h"

#include <cstddef>
#include <cstdint>

namespace
{
juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    static const bool registered = []
    {
        manager.registerBasicFormats();
        return true;
    }();
    (void) registered;
    return manager;
}

const juce::File& scratchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("ostrada-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
        f.createDirectory();
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    static const char* const extensions[] { ".wav", ".aiff", ".flac", ".ogg", ".mp3" };
    const auto file = scratchFolder().getChildFile (juce::String ("input") + extensions[data[0] % 5]);
    file.replaceWithData (data + 1, size - 1);

    if (const auto sample = loadSampleFile (formats(), file))
    {
        // A loaded sample is mono, within ten seconds and normalised or silent.
        const auto& buffer = sample->buffer;
        if (buffer.getNumChannels() != 1 || buffer.getNumSamples() < 1 ||
            buffer.getNumSamples() > static_cast<int> (sample->sampleRate * 10.0) + 1 ||
            buffer.getMagnitude (0, 0, buffer.getNumSamples()) > 0.9501f)
            __builtin_trap();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (0, i)))
                __builtin_trap();
        estimatePitch (*sample, sample->sampleRate);
    }
    file.deleteFile();
    return 0;
}
