/*
 * Reads output options one at a time as they appear, then settles them against the action and the
 * output path once every argument is read. readOutputOption checks only each value's form and
 * records which options were given. settleOutputOptions takes the file type from the output's name
 * or from --format, falls back to WAV, and refuses combinations that cannot be written, such as
 * 32-bit float outside WAV or --jobs without --all. The typeNames table serves both directions:
 * from names to types, and from types to the names written.
 */
#include "OutputOptions.h"

#include "ValueParsing.h"

namespace
{
using kickexport::FileType;
using kickexport::SampleFormat;

constexpr double lowestRate = 22050.0, highestRate = 192000.0;
constexpr int mostJobs = 256;

struct TypeName
{
    FileType type;
    const char* format;    // as --format takes it
    const char* extension; // as a file name ends
};

// Every name of every type; the first of each type is the one the tool writes.
constexpr TypeName typeNames[] {
    { FileType::wav, "wav", ".wav" },
    { FileType::aiff, "aiff", ".aiff" },
    { FileType::aiff, "aif", ".aif" },
    { FileType::flac, "flac", ".flac" },
};

std::optional<FileType> typeOfFormat (const juce::String& name)
{
    for (const auto& t : typeNames)
        if (name.equalsIgnoreCase (t.format))
            return t.type;
    return {};
}

std::optional<FileType> typeOfExtension (const juce::String& extension)
{
    for (const auto& t : typeNames)
        if (extension.equalsIgnoreCase (t.extension))
            return t.type;
    return {};
}

// The first matching row wins, so AIFF is named "aiff", never "aif"; the "wav" fallback is reached
// only for a type missing from the table.
const char* formatName (FileType type)
{
    for (const auto& t : typeNames)
        if (t.type == type)
            return t.format;
    return "wav";
}
} // namespace

bool isOutputOption (const juce::String& option)
{
    return option == "--format" || option == "--bits" || option == "--rate" || option == "--jobs" || option == "--plot";
}

juce::Result readOutputOption (const juce::String& option, const juce::String& value, OutputOptions& options)
{
    // Each option is accepted once, so a repeat fails rather than quietly overriding the earlier
    // value.
    if (options.given.contains (option))
        return juce::Result::fail (option + " is given more than once");
    options.given.add (option);

    if (option == "--format")
    {
        options.type = typeOfFormat (value.trim());
        if (! options.type)
            return juce::Result::fail ("--format takes wav, aiff or flac, not '" + value + "'");
    }
    else if (option == "--bits")
    {
        // Lowercasing lets "32F" pass as "32f".
        const auto bits = value.trim().toLowerCase();
        if (bits == "16")
            options.samples = SampleFormat::int16;
        else if (bits == "24")
            options.samples = SampleFormat::int24;
        else if (bits == "32f")
            options.samples = SampleFormat::float32;
        else
            return juce::Result::fail ("--bits takes 16, 24 or 32f, not '" + value + "'");
    }
    else if (option == "--rate")
    {
        const auto rate = parseWholeNumber (value, lowestRate, highestRate);
        if (! rate)
            return juce::Result::fail ("--rate takes a whole number of Hz from 22050 to 192000, not '" + value + "'");
        options.sampleRate = *rate;
    }
    else if (option == "--jobs")
    {
        const auto jobs = parseWholeNumber (value, 1, mostJobs);
        if (! jobs)
            return juce::Result::fail ("--jobs takes a whole number from 1 to " + juce::String (mostJobs) + ", not '" +
                                       value + "'");
        options.jobs = *jobs;
    }
    else // --plot, with or without a file name
    {
        // The value is optional: without one, plot is on with an empty plotFile, which
        // settleOutputOptions names later.
        options.plot = true;
        if (value.isNotEmpty())
        {
            if (! value.endsWithIgnoreCase (".png"))
                return juce::Result::fail ("--plot writes a PNG picture: its file name ends in .png, not '" + value +
                                           "'");
            // Relative names resolve against the working directory; getChildFile keeps an absolute
            // path as it is.
            options.plotFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        }
    }
    return juce::Result::ok();
}

juce::Result settleOutputOptions (OutputOptions& options, bool renderAll, const juce::File& output,
                                  bool toStandardOutput)
{
    // Only a single file written to disk has a name to infer the type from; --all and standard
    // output rely on --format or the WAV default.
    if (! renderAll && ! toStandardOutput && output.getFileExtension().isNotEmpty())
    {
        const auto extension = output.getFileExtension();
        const auto named = typeOfExtension (extension);
        if (! named && ! options.type)
            return juce::Result::fail ("cannot tell the file type from '" + extension +
                                       "': name the file .wav, .aif, .aiff or .flac, or give --format");
        // For example, out.flac with --format wav fails; out.flac alone sets FLAC; out.kick with
        // --format aiff keeps AIFF.
        if (named && options.type && *named != *options.type)
            return juce::Result::fail (juce::String ("--format ") + formatName (*options.type) +
                                       " does not match the file name " + output.getFileName());
        if (! options.type)
            options.type = named;
    }
    if (! options.type)
        options.type = FileType::wav;

    // This check needs the final type, so it comes after the defaulting above.
    if (options.samples == SampleFormat::float32 && *options.type != FileType::wav)
        return juce::Result::fail (juce::String (formatName (*options.type)) +
                                   " files hold 16 or 24 bits; 32f is for wav");
    // Uses the given list, because options.jobs alone cannot show whether --jobs was written.
    if (options.given.contains ("--jobs") && ! renderAll)
        return juce::Result::fail ("--jobs goes with --all");
    if (options.plotFile != juce::File() && renderAll)
        return juce::Result::fail ("--plot takes no file name with --all: each picture goes beside its kick");
    if (options.plot && toStandardOutput && options.plotFile == juce::File())
        return juce::Result::fail ("--plot needs a file name when the kick goes to standard output");
    // A plot without a name goes beside the kick: kick.wav gives kick.png.
    if (options.plot && options.plotFile == juce::File() && ! renderAll)
        options.plotFile = output.withFileExtension (".png");
    // This is reached, for example, by -o k.png --format wav --plot, where the derived picture
    // name equals the output.
    if (options.plot && ! renderAll && options.plotFile == output)
        return juce::Result::fail ("the picture and the kick cannot both be " + output.getFileName());
    return juce::Result::ok();
}

kickexport::FileFormat fileFormatOf (const OutputOptions& options)
{
    // The WAV fallback matters only when the options were never settled.
    return { options.type.value_or (FileType::wav), options.samples, options.sampleRate };
}

juce::String extensionFor (FileType type)
{
    for (const auto& t : typeNames)
        if (t.type == type)
            return t.extension;
    return ".wav";
}

juce::String describeFormat (const kickexport::FileFormat& format)
{
    // Any format other than the two integer ones is described as 32-bit float.
    const auto bits = format.samples == SampleFormat::int16   ? "16-bit"
                      : format.samples == SampleFormat::int24 ? "24-bit"
                                                              : "32-bit float";
    // The rate is rounded for display, so 44100.0 shows as 44100 Hz.
    return juce::String (bits) + " stereo " + juce::String (formatName (format.type)).toUpperCase() + " at " +
           juce::String (juce::roundToInt (format.sampleRate)) + " Hz";
}
