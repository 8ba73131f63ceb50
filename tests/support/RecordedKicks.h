#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "MatchReferenceKicks.h"

#include <vector>

// Kicks recorded from drum machines and acoustic kits, as a user brings them to the matcher:
// a fixed set from Debian's hydrogen-drumkits package (scripts/install-deps.sh installs it),
// read where the package puts them and never copied into the repository. Each is mixed to
// mono at its own rate; the matcher resamples.
namespace matchreferences
{
struct RecordedKick
{
    juce::String name; // its path under the drum kits' folder
    Signal samples;
    double rate = 0.0;
};

// Under Wine the Linux file system is drive Z:.
inline juce::File drumKitFolder()
{
#if JUCE_WINDOWS
    return juce::File ("Z:\\usr\\share\\hydrogen\\data\\drumkits");
#else
    return juce::File ("/usr/share/hydrogen/data/drumkits");
#endif
}

// Electronic kicks (short and long, clean and distorted) and acoustic bass drums, close and
// roomy, at 44.1 and 48 kHz, mono and stereo.
inline const std::vector<const char*>& recordedKickPaths()
{
    static const std::vector<const char*> paths {
        "ElectricEmpireKit/EE_Kick_Hard_1.flac",
        "ElectricEmpireKit/EE_Kick_Low_1.flac",
        "ElectricEmpireKit/EE_Kick_Ring.flac",
        "ElectricEmpireKit/EE_Kick_Dist.flac",
        "HardElectro1/PowR_BD_1.flac",
        "ForzeeStereo/Kick-0.wav",
        "ForzeeStereo/Kick-3.wav",
        "VariBreaks/VP Kick 1.flac",
        "BJA_Pacific/BD_01.aiff",
        "BJA_Pacific/BD_05.aiff",
        "ColomboAcousticDrumkit/bassdrum-4mics-br-stereo-normal3.flac",
        "Millo-Drums_v.1/bd1.flac",
        "The Black Pearl 1.0/PearlKick-Hard.wav",
    };
    return paths;
}

// Why the set cannot be read, or empty when every kick of it is there.
inline juce::String recordedKicksMissing()
{
    for (const auto* path : recordedKickPaths())
        if (! drumKitFolder().getChildFile (path).existsAsFile())
            return drumKitFolder().getChildFile (path).getFullPathName() +
                   " is missing: install Debian's hydrogen-drumkits (scripts/install-deps.sh)";
    return {};
}

// One kick of the set, its channels averaged; empty samples when it cannot be read.
inline RecordedKick readRecordedKick (const char* path)
{
    RecordedKick kick;
    kick.name = path;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (drumKitFolder().getChildFile (path)));
    if (reader == nullptr)
        return kick;
    const auto frames = static_cast<int> (reader->lengthInSamples);
    const auto channels = static_cast<int> (reader->numChannels);
    juce::AudioBuffer<float> audio (channels, frames);
    reader->read (&audio, 0, frames, 0, true, true);
    kick.rate = reader->sampleRate;
    kick.samples.assign (static_cast<size_t> (frames), 0.0f);
    for (int c = 0; c < channels; ++c)
        for (int n = 0; n < frames; ++n)
            kick.samples[static_cast<size_t> (n)] += audio.getSample (c, n) / static_cast<float> (channels);
    return kick;
}

inline std::vector<RecordedKick> recordedKicks()
{
    std::vector<RecordedKick> kicks;
    for (const auto* path : recordedKickPaths())
        kicks.push_back (readRecordedKick (path));
    return kicks;
}
} // namespace matchreferences
