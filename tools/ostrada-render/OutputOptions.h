#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "files/KickExport.h"

// How the kicks are written: file type, samples and rate, the threads that write every
// preset, and the picture beside each kick. None of it changes the sound.
struct OutputOptions
{
    std::optional<kickexport::FileType> type; // --format; otherwise the output's extension decides
    kickexport::SampleFormat samples = kickexport::SampleFormat::int24;
    double sampleRate = kickrender::sampleRate;
    int jobs = 0;            // --jobs; 0 runs one writer per core
    bool plot = false;       // --plot
    juce::File plotFile;     // --plot FILE.png; beside the kick when not given
    juce::StringArray given; // the options given, in order
};

bool isOutputOption (const juce::String& option);

// Reads one of those options with its value (empty for a --plot without a file name).
juce::Result readOutputOption (const juce::String& option, const juce::String& value, OutputOptions& options);

// Once every argument is read: settles the file type (from --format, else from the
// extension of a single output file, else WAV) and refuses the combinations that cannot
// be written.
juce::Result settleOutputOptions (OutputOptions& options, bool renderAll, const juce::File& output,
                                  bool toStandardOutput);

kickexport::FileFormat fileFormatOf (const OutputOptions& options);

// ".wav", ".aiff" or ".flac".
juce::String extensionFor (kickexport::FileType type);

// "24-bit stereo WAV at 44100 Hz", as the tool reports a file.
juce::String describeFormat (const kickexport::FileFormat& format);
