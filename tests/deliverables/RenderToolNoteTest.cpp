#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "RenderToolRun.h"
#include "KickMeasures.h"
#include "RiffChunks.h"
#include "SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// ostrada-render playing the kick as another note or velocity would, with the sound's
// velocity and key tracking, measured in the files it writes.
namespace
{
using namespace childprogram;
using namespace samplefiles;

struct RenderedFile
{
    kicktest::Signal left;
    double rootNote = 0.0; // the smpl chunk's unity note and pitch fraction, in semitones
    juce::MemoryBlock bytes;
};

double midiNoteOf (double hz)
{
    return 69.0 + 12.0 * std::log2 (hz / 440.0);
}

double peakRatioDb (const kicktest::Signal& a, const kicktest::Signal& b)
{
    return static_cast<double> (kicktest::toDb (kicktest::peak (a)) - kicktest::toDb (kicktest::peak (b)));
}

class RenderToolNote : public RenderToolRun
{
protected:
    // The kick the tool writes for `args`, in floating point so that levels compare exactly.
    RenderedFile render (juce::StringArray args)
    {
        const auto file = out.getChildFile ("kick " + juce::String (++renders) + ".wav");
        args.addArray ({ "--bits", "32f", "-o", file.getFullPathName() });
        const auto result = runTool (args);
        EXPECT_EQ (result.exitCode, 0) << args.joinIntoString (" ") << "\n" << result.err;

        RenderedFile rendered;
        file.loadFileAsData (rendered.bytes);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (rendered.bytes, false), true));
        if (reader == nullptr)
        {
            ADD_FAILURE() << "not a WAV file: " << args.joinIntoString (" ");
            return rendered;
        }
        juce::AudioBuffer<float> audio (2, static_cast<int> (reader->lengthInSamples));
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        rendered.left.assign (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());

        const auto chunks = riff::chunksOf (rendered.bytes);
        if (const auto* sampler = riff::find (chunks, "smpl"))
            rendered.rootNote = sampler->word (12) + sampler->word (16) / 4294967296.0;
        return rendered;
    }

    int renders = 0;
};
} // namespace

TEST_F (RenderToolNote, VelocityLowersTheLevelAsFarAsTheSoundsVelocitySays)
{
    struct Case
    {
        const char* velsens;
        const char* velocity;
        double gain; // of the level at full velocity
    };
    const Case cases[] {
        { "1", "64", 64.0 / 127.0 },               // about 6 dB down
        { "1", "1", 1.0 / 127.0 },                 // the softest note
        { "0.5", "64", std::sqrt (64.0 / 127.0) }, // half the decibels
        { "1", "127", 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("velsens ") + c.velsens + ", velocity " + c.velocity);
        // 12 dB down, the loudest note stays below the output limiter's knee, where levels scale.
        const juce::StringArray sound { "--set", "volume=-12", "--set", juce::String ("velsens=") + c.velsens };
        auto args = sound;
        args.addArray ({ "--velocity", c.velocity });
        const auto full = render (sound);
        const auto played = render (args);
        EXPECT_NEAR (peakRatioDb (played.left, full.left), 20.0 * std::log10 (c.gain), 0.1);
        EXPECT_EQ (played.rootNote, full.rootNote) << "velocity leaves the pitch alone";
    }

    // Without velocity sensitivity every velocity plays the kick as set, to the bit.
    const auto asSet = render ({});
    for (const auto* velocity : { "1", "64" })
        EXPECT_EQ (render ({ "--velocity", velocity }).bytes, asSet.bytes) << velocity;
}

TEST_F (RenderToolNote, KeyTrackingTransposesTheSweepWithinItsRangeAndTheRootNoteFollows)
{
    // A longer body, so that even the lowest end pitch settles for several periods.
    const juce::StringArray sound { "--set", "keytrack=on", "--set", "fend=45", "--set", "tend=400" };
    const auto settledPitch = [] (const RenderedFile& kick)
    {
        return kicktest::zeroCrossingPitch (kick.left, 44100.0, kicktest::framesFor (0.12, 44100.0),
                                            kicktest::framesFor (0.45, 44100.0));
    };

    struct Case
    {
        int note;
        double endHz; // the end pitch of 45 Hz transposed, kept within 20 to 200 Hz
    };
    for (const auto& c : { Case { 36, 45.0 }, Case { 48, 90.0 }, Case { 24, 22.5 },
                           Case { 31, 45.0 * std::exp2 (-5.0 / 12.0) }, Case { 96, 200.0 }, Case { 0, 20.0 } })
    {
        SCOPED_TRACE ("note " + juce::String (c.note));
        auto args = sound;
        args.addArray ({ "--note", juce::String (c.note) });
        const auto kick = render (args);
        EXPECT_NEAR (settledPitch (kick) / c.endHz, 1.0, 0.005);
        EXPECT_NEAR (kick.rootNote, midiNoteOf (c.endHz), 0.01);
    }

    // Without key tracking every note plays the kick as set.
    EXPECT_EQ (render ({ "--set", "tend=400", "--note", "48" }).bytes, render ({ "--set", "tend=400" }).bytes);
}

TEST_F (RenderToolNote, KeyTrackingPlaysAKickSampleFasterAndItsRootNoteFollows)
{
    const auto kickFile = temp.file ("kick.wav");
    ASSERT_TRUE (write (kickFile, 48000.0, 1, 24000, decayingSine (70.0, 48000.0)));
    const juce::StringArray sound { "--kick", kickFile.getFullPathName(), "--set", "keytrack=on" };
    const auto pitchOf = [] (const RenderedFile& kick)
    {
        return kicktest::zeroCrossingPitch (kick.left, 44100.0, kicktest::framesFor (0.01, 44100.0),
                                            kicktest::framesFor (0.1, 44100.0));
    };

    const auto root = render (sound);
    auto args = sound;
    args.addArray ({ "--note", "48" });
    const auto octaveUp = render (args);
    EXPECT_NEAR (pitchOf (root), 70.0, 70.0 * 0.005);
    EXPECT_NEAR (pitchOf (octaveUp) / pitchOf (root), 2.0, 0.01);
    EXPECT_NEAR (octaveUp.rootNote - root.rootNote, 12.0, 0.01);
}

TEST_F (RenderToolNote, EveryPresetPlaysTheNoteAsASinglePresetDoes)
{
    const juce::StringArray played { "--set", "velsens=1", "--set", "keytrack=on", "--note", "43", "--velocity", "90" };
    const auto folder = out.getChildFile ("all");
    auto args = played;
    args.addArray ({ "--all", folder.getFullPathName(), "--bits", "32f", "--jobs", "2" });
    const auto all = runTool (args);
    ASSERT_EQ (all.exitCode, 0) << all.err;

    auto first = played;
    first.addArray ({ "--preset", "0" });
    const auto alone = render (first);
    juce::MemoryBlock listed;
    const auto names = runTool ({ "--list-presets" }).out;
    const auto firstName = names.fromFirstOccurrenceOf ("0\t", false, false).upToFirstOccurrenceOf ("\t", false, false);
    ASSERT_TRUE (folder.getChildFile (juce::File::createLegalFileName (firstName) + ".wav").loadFileAsData (listed));
    EXPECT_EQ (listed, alone.bytes);

    // The note and velocity that play the sound as set change nothing.
    EXPECT_EQ (render ({ "--preset", "0", "--note", "36", "--velocity", "127" }).bytes,
               render ({ "--preset", "0" }).bytes);
}

TEST_F (RenderToolNote, HelpListsAndReadmeShowTheNoteAndTheSoundsParameters)
{
    const auto help = runTool ({ "--help" }).out;
    const auto readme = juce::File (OSTRADA_README).loadFileAsString();
    for (const auto* option : { "--note N", "--velocity V" })
        EXPECT_TRUE (help.contains (option)) << option;
    for (const auto* option : { "--note", "--velocity" })
        EXPECT_TRUE (readme.contains (juce::String ("`") + option)) << option;

    const auto parameters = runTool ({ "--list-parameters" }).out;
    EXPECT_TRUE (parameters.contains ("\nvelsens\tVelocity\t0 to 1\tdefault 0\n")) << parameters;
    EXPECT_TRUE (parameters.contains ("\nkeytrack\tKey Track\t0 to 1\tdefault 0\n")) << parameters;
    const auto preset = runTool ({ "--show-preset", "0" }).out;
    EXPECT_TRUE (preset.contains ("\nvelsens\t0\t\n")) << preset;
    EXPECT_TRUE (preset.contains ("\nkeytrack\t0\t\n")) << preset;
}

TEST_F (RenderToolNote, BadNotesAndVelocitiesFailWithOneLine)
{
    const auto target = out.getChildFile ("kick.wav").getFullPathName();
    struct Case
    {
        juce::StringArray args;
        juce::String message;
    };
    const Case cases[] {
        { { "--note", "128", "-o", target }, "--note takes a whole number from 0 to 127, not '128'" },
        { { "--note", "-1", "-o", target }, "--note takes a whole number from 0 to 127, not '-1'" },
        { { "--note", "40.5", "-o", target }, "--note takes a whole number from 0 to 127, not '40.5'" },
        { { "--note=C2", "-o", target }, "--note takes a whole number from 0 to 127, not 'C2'" },
        { { "--velocity", "0", "-o", target }, "--velocity takes a whole number from 1 to 127, not '0'" },
        { { "--velocity", "128", "--all", out.getChildFile ("kicks").getFullPathName() },
          "--velocity takes a whole number from 1 to 127, not '128'" },
        { { "--velocity", "", "-o", target }, "--velocity takes a whole number from 1 to 127, not ''" },
        { { "-o", target, "--velocity" }, "--velocity needs a value" },
        { { "--note", "40", "--note", "41", "-o", target }, "--note is given more than once" },
        { { "--match", target, "--note", "40" }, "--match takes no other options" },
        { { "--list-parameters", "--velocity", "64" }, "--list-parameters takes no other options" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto result = runTool (c.args);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.out.isEmpty());
        EXPECT_TRUE (result.err.startsWith ("ostrada-render: " + c.message)) << result.err;
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line";
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "left a file behind";
    }
}

// Velocity and key tracking are off in every factory preset, so they change no preset's kick:
// all 577 files, byte for byte, as the tool writes them with --all, are those of the build below.
TEST_F (RenderToolNote, EveryFactoryPresetWritesTheFileItWroteBefore)
{
    const auto folder = out.getChildFile ("all");
    const auto result = runTool ({ "--all", folder.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;

    std::vector<std::string> names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
        names.push_back (file.getFileName().toStdString());
    std::sort (names.begin(), names.end());
    ASSERT_EQ (names.size(), 577u);

    // FNV-1a over every file's bytes, in the byte order of the file names.
    juce::uint64 hash = 0xcbf29ce484222325ull;
    size_t total = 0;
    for (const auto& name : names)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile (juce::String::fromUTF8 (name.c_str())).loadFileAsData (bytes));
        total += bytes.getSize();
        for (size_t i = 0; i < bytes.getSize(); ++i)
        {
            hash ^= static_cast<juce::uint8> (bytes[i]);
            hash *= 0x100000001b3ull;
        }
    }
#if defined(__GNUC__) && ! defined(__clang__)
    // From GCC's build of the instrument since the drive stage and the limiter use the engine's
    // inline curves (another compiler may round the engine's arithmetic differently). Until
    // then the files were the same as before velocity and key tracking; the inline curves
    // moved samples by less than 1e-7.
    EXPECT_EQ (total, 71962644u);
    EXPECT_EQ (hash, 0xe3efeba05b272ec4ull);
#else
    EXPECT_GT (total, 0u);
    [[maybe_unused]] const auto notCompared = hash;
#endif
}
