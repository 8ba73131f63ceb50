/*
 * Checks the ostrada-render command-line tool end to end. It runs the tool as a child process
 * whose working directory is a fixture-owned output folder, then compares what the tool writes,
 * byte for byte, with what a KickProcessor in this process exports for the same settings. The
 * RenderTool fixture makes two sample files and an empty output folder in a temporary folder.
 * exportedBy builds each reference by applying a setup lambda, reloading the bank's top and
 * exporting to a file. The tests cover options, presets by index and by name, user presets placed
 * in the inherited home's preset folder, file formats, threads and plots, metadata read by
 * libsndfile and SoX, and failures that must print one line and leave nothing behind. Helpers at
 * file scope rebuild RIFF files without chunks, checksum bytes and decode WAV data for these
 * comparisons.
 */
#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "RiffChunks.h"
#include "SampleFiles.h"
#include "files/KickExport.h"
#include "plugin/KickProcessor.h"
#include "presets/UserPresetFiles.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// ostrada-render run as a user runs it. Its files must be exactly what the instrument's own
// export writes for the same settings.
namespace
{
using namespace childprogram;
using namespace samplefiles;

// Fixture used by every test here: a temporary folder holding an empty output folder and two
// sample files, plus helpers that run the tool and build the bytes it must match.
class RenderTool : public testing::Test
{
protected:
    // The tool inherits the suite's temporary home: it sees the same (empty) user preset
    // folder as the instrument in this process.
    void SetUp() override
    {
        // The output folder is kept apart from the sample files so that tests can count its
        // children to spot anything the tool left behind; it starts each test empty.
        out = temp.file ("out");
        out.createDirectory();
        kickFile = temp.file ("kick.wav");
        write (kickFile, 48000.0, 1, 24000, decayingSine (70.0, 48000.0));
        topFile = temp.file ("top.aiff");
        // Stereo top sample. The generator ignores its channel argument and gives a square wave
        // with a period of 40 samples: +0.7 for indexes 0 to 19, -0.7 for 20 to 39, and so on
        // through index 599, then silence for the rest.
        write (topFile, 44100.0, 2, 3000, [] (int, int i) { return i < 600 ? (i % 40 < 20 ? 0.7f : -0.7f) : 0.0f; });
    }

    // Runs in the output folder, where relative paths lead.
    Finished runTool (juce::StringArray args)
    {
        // The tool's path goes first so the arguments form a whole command line. With out as the
        // working directory, a relative name such as custom.wav lands in out.
        args.insert (0, OSTRADA_RENDER_TOOL);
        return run (args, {}, out);
    }

    // What the instrument itself exports after `prepare` has set it up.
    juce::MemoryBlock exportedBy (const std::function<void (KickProcessor&)>& prepare)
    {
        // Each call makes a fresh processor, so settings from one reference export never reach the
        // next.
        KickProcessor processor;
        prepare (processor);
        // The bank's top is reloaded only after prepare has run, so it follows settings that
        // prepare changed, such as topidx. Every reference export goes through this same order.
        processor.getLayers().reloadBankTop();
        // The file sits beside out, not inside it, so repeated calls overwrite the same file and
        // leave out's child count untouched.
        const auto file = temp.file ("in-process.wav");
        EXPECT_TRUE (processor.exportKick (file));
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Whole file contents for byte-exact comparison; a file that cannot be read leaves the block
    // empty, which then fails the comparison.
    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Sets a parameter by its plain value. The parameter's own range converts it to the 0-to-1
    // form the host interface takes, so choice and switch parameters take an index, as 2 for
    // distmode's Tube and 1 for poly on.
    static void set (KickProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // A user preset file as the instrument saves one, in the folder every instance (and the
    // tool, which inherits this test's home) lists; it sets only its end pitch.
    static void writeUserPreset (const juce::String& name, const juce::String& fileName, float fend)
    {
        // createDirectory also succeeds when the folder already exists, so one test can write
        // several presets.
        const auto folder = getUserPresetFolder();
        ASSERT_TRUE (folder.createDirectory());
        // Only fend is written, so two presets made here differ in end pitch alone.
        ASSERT_TRUE (folder.getChildFile (fileName).replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OSTK name=\"" + name + "\"><p id=\"fend\" v=\"" +
            juce::String (fend) + "\"/></OSTK>\n"));
    }

    // The end pitch that --show-preset lists for a preset, as its text.
    juce::String shownEndPitch (const juce::String& preset)
    {
        // A failed run still returns whatever text it printed; the caller's comparison then fails
        // beside the reported error.
        const auto shown = runTool ({ "--show-preset", preset });
        EXPECT_EQ (shown.exitCode, 0) << shown.err;
        const auto lines = juce::StringArray::fromLines (shown.out);
        // Reads the line at fend's parameter index. This relies on --show-preset printing one line
        // per sound parameter, in index order, as ID, value and unit a tab apart. From fend, a
        // tab, 47.25, a tab, Hz it returns 47.25.
        return lines[ParamIndex::fend]
            .fromFirstOccurrenceOf ("fend\t", false, false)
            .upToFirstOccurrenceOf ("\t", false, false);
    }

    // The kick the tool renders for `--preset preset`.
    juce::MemoryBlock renderedPreset (const juce::String& preset)
    {
        // The counter gives each render its own file, preset 1.wav, preset 2.wav and so on, so a
        // failed render is never compared against an earlier render's bytes.
        const auto file = out.getChildFile ("preset " + juce::String (++renders) + ".wav");
        const auto result = runTool ({ "--preset", preset, "-o", file.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.err;
        return bytesOf (file);
    }

    // Renders made so far by renderedPreset; it restarts at 0 with each test's fresh fixture.
    int renders = 0;

    // Owns every file a test makes, including out and the in-process reference export.
    TempFolder temp;
    juce::File out, kickFile, topFile;
};
} // namespace

TEST_F (RenderTool, HelpExplainsTheOptions)
{
    // Help goes to standard output with exit status 0, and every option listed below must appear
    // somewhere in it.
    const auto result = runTool ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.startsWith ("Usage: ostrada-render"));
    for (const auto* option :
         { "-o", "--all", "--preset", "--set", "--kick", "--top", "--amp-env", "--pitch-env", "--format", "--bits",
           "--rate", "--plot", "--jobs", "--list-presets", "--list-parameters", "--show-preset", "--version" })
        EXPECT_TRUE (result.out.contains (option)) << option;
    // Nothing may go to standard error, so help text and diagnostics do not mix.
    EXPECT_TRUE (result.err.isEmpty());
}

TEST_F (RenderTool, PrintsItsVersion)
{
    // The plug-in's own version, as hosts see it.
    const auto result = runTool ({ "--version" });
    EXPECT_EQ (result.exitCode, 0) << result.err;
    // The whole of standard output must be one line: the tool's name, a space and the plug-in's
    // version string.
    EXPECT_EQ (result.out, juce::String ("ostrada-render ") + JucePlugin_VersionString + "\n");
    EXPECT_TRUE (result.err.isEmpty()) << result.err;
    EXPECT_TRUE (runTool ({ "--help" }).out.contains ("--version"));
}

TEST_F (RenderTool, RendersTheDefaultKickAsTheInstrumentExportsIt)
{
    const auto target = out.getChildFile ("kick.wav");
    // A file already at the target shows that the tool replaces it, rather than refusing or
    // writing beside it.
    ASSERT_TRUE (target.replaceWithText ("an older file of the same name"));

    const auto result = runTool ({ "-o", target.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.err.isEmpty());
    EXPECT_TRUE (result.out.contains (target.getFullPathName()));
    // Default settings on both sides: the empty lambda leaves the reference processor as
    // constructed.
    EXPECT_EQ (bytesOf (target), exportedBy ([] (KickProcessor&) {}));
    // A single child in out means the replaced file and no temporary file beside it.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
}

TEST_F (RenderTool, AppliesParametersSamplesAndEnvelopes)
{
    const juce::String amp = "0.0000,1.0000;0.5000,0.3000;";
    const juce::String pitch = "0.3000,0.6000;";
    // Mixes the --set forms: a separate value, --set=ID=VALUE as one argument, a choice given by
    // its name (Tube) and a switch given as on. custom.wav is relative and so lands in out.
    const auto result = runTool ({ "--set", "fstart=2500", "--set", "distmode=Tube", "--set=drive=0.4", "--set",
                                   "topidx=7", "--set", "poly=on", "--amp-env", amp, "--pitch-env", pitch, "--kick",
                                   kickFile.getFullPathName(), "-o", "custom.wav" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto target = out.getChildFile ("custom.wav");

    // The same settings applied in process: Tube as choice index 2, on as 1, the envelope strings
    // as their points, and the kick sample loaded last.
    const auto expected = exportedBy (
        [&] (KickProcessor& p)
        {
            set (p, "fstart", 2500.0f);
            set (p, "distmode", 2.0f);
            set (p, "drive", 0.4f);
            set (p, "topidx", 7.0f);
            set (p, "poly", 1.0f);
            p.getLayers().setAmpEnvelope (
                juce::Array<EnvelopePoint> { EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.5f, 0.3f } });
            p.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> { EnvelopePoint { 0.3f, 0.6f } });
            p.getLayers().loadKickSample (kickFile);
        });
    EXPECT_EQ (bytesOf (target), expected);
    // The rendered kick must also differ from the default, so the equal bytes above cannot come
    // from both sides ignoring the settings.
    EXPECT_NE (bytesOf (target), exportedBy ([] (KickProcessor&) {}));

    // A custom top file replaces the bank's.
    const auto withTop = out.getChildFile ("top.wav");
    // With topidx at 7 and --top given, the reference sets the index first and then loads the
    // custom top, and the tool's bytes must match that order.
    ASSERT_EQ (
        runTool ({ "--set", "topidx=7", "--top", topFile.getFullPathName(), "-o", withTop.getFullPathName() }).exitCode,
        0);
    EXPECT_EQ (bytesOf (withTop), exportedBy (
                                      [&] (KickProcessor& p)
                                      {
                                          set (p, "topidx", 7.0f);
                                          p.getLayers().loadCustomTop (topFile);
                                      }));
}

TEST_F (RenderTool, ListsAndRendersThePresets)
{
    // A processor in this process supplies the preset count and the names the tool must list.
    KickProcessor reference;
    const int count = reference.getNumPrograms();

    const auto listed = runTool ({ "--list-presets" });
    ASSERT_EQ (listed.exitCode, 0) << listed.err;
    juce::StringArray lines;
    // trimEnd drops the final newline, so the last line does not add an empty entry to the count.
    lines.addLines (listed.out.trimEnd());
    ASSERT_EQ (lines.size(), count);
    // Each line is index, name and category a tab apart. The first line is checked in full, the
    // last by its index and name.
    EXPECT_EQ (lines[0], "0\t" + reference.getProgramName (0) + "\t" +
                             PresetManager::getCategoryName (
                                 reference.getPresetSession().getPresetManager().getPreset (0).category));
    EXPECT_TRUE (lines[count - 1].startsWith (juce::String (count - 1) + "\t" + reference.getProgramName (count - 1)));

    // By index and by name (case ignored), the preset as the program interface applies it.
    const auto last = count - 1;
    // The reference goes through setCurrentProgram, the host's program interface, so lookup by
    // index and by name must land on exactly what that applies.
    const auto expected = exportedBy ([&] (KickProcessor& p) { p.setCurrentProgram (last); });
    const auto byIndex = out.getChildFile ("by index.wav");
    const auto byName = out.getChildFile ("by name.wav");
    ASSERT_EQ (runTool ({ "--preset", juce::String (last), "-o", byIndex.getFullPathName() }).exitCode, 0);
    const auto upperCaseName = reference.getProgramName (last).toUpperCase();
    // The upper-cased name checks that -p, the short form, matches names with case ignored.
    ASSERT_EQ (runTool ({ "-p", upperCaseName, "-o", byName.getFullPathName() }).exitCode, 0);
    EXPECT_EQ (bytesOf (byIndex), expected);
    EXPECT_EQ (bytesOf (byName), expected);

    // Every preset into a folder that does not exist yet, one file named after each.
    const auto folder = out.getChildFile ("all presets");
    // The folder does not exist before this run. --set applies to every preset rendered, here a
    // volume of -6.
    const auto all = runTool ({ "--all", folder.getFullPathName(), "--set", "volume=-6" });
    ASSERT_EQ (all.exitCode, 0) << all.err;
    EXPECT_TRUE (all.err.isEmpty()); // no progress bar when standard error is not a terminal
    EXPECT_TRUE (all.out.contains ("Rendered " + juce::String (count))) << all.out;
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), count);
    // The file for preset 0 is looked up under its name made legal for the file system, the
    // mapping the tool's file names must follow.
    const auto firstName = juce::File::createLegalFileName (reference.getProgramName (0));
    const auto firstFile = folder.getChildFile (firstName + ".wav");
    EXPECT_EQ (bytesOf (firstFile), exportedBy (
                                        [] (KickProcessor& p)
                                        {
                                            p.setCurrentProgram (0);
                                            set (p, "volume", -6.0f);
                                        }));
}

namespace
{
// FNV-1a, 64 bits: a checksum that every build computes the same way.
// Unused where the stored checksum does not apply (see below).
[[maybe_unused]] juce::uint64 checksumOf (const juce::MemoryBlock& bytes)
{
    // The FNV-1a 64-bit offset basis and prime. Each byte is XORed in and the hash is then
    // multiplied, wrapping modulo 2^64.
    juce::uint64 hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        hash ^= static_cast<juce::uint8> (bytes[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The file without some of its chunks, its RIFF size put right.
juce::MemoryBlock withoutChunks (const std::vector<riff::Chunk>& chunks, const juce::StringArray& left)
{
    // The body starts with the WAVE form type, which the RIFF size counts. Each kept chunk follows
    // as its id, its little-endian length and its bytes.
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    // Chunks keep their order; those whose id is in left are dropped.
    for (const auto& chunk : chunks)
        if (! left.contains (chunk.id))
        {
            body.write (chunk.id.toRawUTF8(), 4);
            body.writeInt (static_cast<int> (chunk.body.getSize()));
            body << chunk.body;
            // RIFF pads an odd-length chunk to an even size with one zero byte that the stored
            // length leaves out. A 3-byte body is written as 8 header bytes, 3 bytes and 1 pad, 12
            // in all.
            if ((chunk.body.getSize() & 1) != 0)
                body.writeByte (0);
        }
    juce::MemoryOutputStream file;
    file.write ("RIFF", 4);
    // The RIFF size is the body's length and excludes the 8 bytes of RIFF and the size itself.
    // With WAVE and one 3-byte chunk it is 4 + 12 = 16, and the file is 24 bytes.
    file.writeInt (static_cast<int> (body.getDataSize()));
    file << body.getMemoryBlock();
    return file.getMemoryBlock();
}
} // namespace

TEST_F (RenderTool, DefaultKickIsTheEarlierFileWithTheRootNoteAdded)
{
    const auto target = out.getChildFile ("default.wav");
    ASSERT_EQ (runTool ({ "-o", target.getFullPathName() }).exitCode, 0);
    const auto bytes = bytesOf (target);
    // The expected id order puts smpl and acid between fmt and data.
    const auto chunks = riff::chunksOf (bytes);
    ASSERT_EQ (riff::idsOf (chunks), juce::StringArray ("JUNK", "fmt ", "smpl", "acid", "data"));
    // Removing the two metadata chunks must give exactly what the plain writer produces below.
    const auto earlierForm = withoutChunks (chunks, { "smpl", "acid" });

    // The same render written as before the root note went in: no metadata.
    KickProcessor processor;
    // Same setup as exportedBy with nothing to prepare: a default processor with its bank top
    // reloaded.
    processor.getLayers().reloadBankTop();
    const auto kick = kickrender::render (processor.exportSource());
    juce::MemoryBlock plain;
    {
        // The stream writes into plain and is destroyed at the end of this block, before plain is
        // compared, so the block holds just what was written.
        juce::MemoryOutputStream stream (plain, false);
        // trimmedLength gives how much of the rendered audio is written; the empty braces pass no
        // metadata.
        ASSERT_TRUE (kickexport::writeKick (stream, kick.audio, kickrender::trimmedLength (kick), {}, 0.0f));
    }
    EXPECT_EQ (earlierForm, plain);

#if defined(__GNUC__) && ! defined(__clang__)
    // The default kick exactly as the tool wrote it before: 70760 bytes with this checksum,
    // from GCC's build (another compiler may round the engine's arithmetic differently).
    EXPECT_EQ (earlierForm.getSize(), 70760u);
    // checksumOf is the FNV-1a helper above, so the expected value depends on no library's
    // hashing.
    EXPECT_EQ (checksumOf (earlierForm), 0xfe78ad7962d13978ull);
#endif
}

// Other programs' readers, as samplers on Linux use them: libsndfile's (through sndfile-info)
// and SoX's find the root note and the kick where they belong, and nothing to complain about.
TEST_F (RenderTool, OtherProgramsReadTheRootNote)
{
    const auto file = out.getChildFile ("45 Hz.wav");
    // fend at 45 Hz sets the root note that both readers must report.
    ASSERT_EQ (runTool ({ "--set", "fend=45", "-o", file.getFullPathName() }).exitCode, 0);
    // The frame count from JUCE's own WAV reader is the figure both other programs must agree
    // with. An unreadable file gives 0, which then fails the Frames checks.
    const auto frames = [&]
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        return reader != nullptr ? reader->lengthInSamples : 0;
    }();

    const auto libsndfile = run ({ "sndfile-info", file.getFullPathName() });
    ASSERT_EQ (libsndfile.exitCode, 0) << "is sndfile-programs installed?";
    // Substrings of sndfile-info's report, matched as printed, padding included; the Frames line
    // is completed below with the count.
    for (const auto* expected : { "Midi Note    : 29", "Loop Count   : 0", "Sampler Data : 24",
                                  "(OneShot,RootNoteValid", "Root note : 0x1E", "Frames      : " })
        EXPECT_TRUE (libsndfile.out.contains (expected)) << expected << "\n" << libsndfile.out;
    // The trailing newline stops a count of 1234 from matching a report of 12345.
    EXPECT_TRUE (libsndfile.out.contains ("Frames      : " + juce::String (frames) + "\n")) << libsndfile.out;
    // Any report containing the word should is taken as the reader complaining about the file.
    EXPECT_FALSE (libsndfile.out.contains ("should")) << libsndfile.out;

    // soxi -s prints the length in samples per channel, which must equal the frame count.
    const auto sox = run ({ "soxi", "-s", file.getFullPathName() });
    ASSERT_EQ (sox.exitCode, 0) << "is sox installed?\n" << sox.err;
    EXPECT_EQ (sox.out.trim(), juce::String (frames));
    EXPECT_TRUE (sox.err.isEmpty()) << sox.err;
}

TEST_F (RenderTool, WritesTheFileTypeRateAndSamplesAsked)
{
    using kickexport::FileType;
    using kickexport::SampleFormat;
    // One case per output: extra arguments, the output name, the format the in-process export must
    // use, and the summary text the tool prints.
    struct Case
    {
        juce::StringArray args;
        const char* file;
        kickexport::FileFormat format;
        const char* described;
    };
    // Extensions are read regardless of case (kick.WAV). A name without an extension takes its
    // type from --format, or else WAV. The default FileFormat {} is expected to give 24-bit WAV at
    // 44100 Hz, as the last summary says.
    const Case cases[] {
        { { "--rate", "48000", "--bits", "16" },
          "kick.flac",
          { FileType::flac, SampleFormat::int16, 48000.0 },
          "16-bit stereo FLAC at 48000 Hz" },
        { { "--format", "aiff" },
          "kick.aif",
          { FileType::aiff, SampleFormat::int24, 44100.0 },
          "24-bit stereo AIFF at 44100 Hz" },
        { { "--bits=32f", "--rate=96000" },
          "kick.WAV",
          { FileType::wav, SampleFormat::float32, 96000.0 },
          "32-bit float stereo WAV at 96000 Hz" },
        { { "--format", "flac", "--rate", "22050" },
          "no extension",
          { FileType::flac, SampleFormat::int24, 22050.0 },
          "24-bit stereo FLAC at 22050 Hz" },
        { {}, "also no extension", {}, "24-bit stereo WAV at 44100 Hz" },
    };

    KickProcessor processor;
    // Program 5 on the reference matches the --preset 5 added to every case. The processor is set
    // up once and exported once per case.
    processor.setCurrentProgram (5);
    processor.getLayers().reloadBankTop();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        auto args = c.args;
        // Relative output names, so each file lands in out.
        args.addArray ({ "--preset", "5", "-o", c.file });
        const auto result = runTool (args);
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (result.out.contains (c.described)) << result.out;

        juce::MemoryBlock expected;
        // The export uses the case's own format, so each file is checked against the exact bytes
        // for that type, sample format and rate.
        ASSERT_TRUE (kickexport::exportToMemory (processor.exportSource(), expected, c.format));
        EXPECT_EQ (bytesOf (out.getChildFile (c.file)), expected);
    }
}

TEST_F (RenderTool, WritesEveryPresetOnManyThreadsAsOnOneWithPictures)
{
    const auto one = out.getChildFile ("one thread");
    const auto three = out.getChildFile ("three threads");
    // Options both runs share; only the folder, --jobs and --plot differ.
    const juce::StringArray common { "--format", "flac", "--bits", "16", "--set", "volume=-3" };
    auto args = common;
    args.addArray ({ "--all", one.getFullPathName(), "--jobs", "1" });
    ASSERT_EQ (runTool (args).exitCode, 0);
    args = common;
    args.addArray ({ "--all", three.getFullPathName(), "--jobs", "3", "--plot" });
    const auto result = runTool (args);
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.err.isEmpty());

    KickProcessor reference;
    const int count = reference.getNumPrograms();
    const auto kicks = one.findChildFiles (juce::File::findFiles, false, "*.flac");
    ASSERT_EQ (kicks.size(), count);
    // A single thread without --plot must write nothing but the kicks.
    EXPECT_EQ (one.getNumberOfChildFiles (juce::File::findFiles, "*"), count) << "nothing but the kicks";
    EXPECT_EQ (three.getNumberOfChildFiles (juce::File::findFiles, "*.png"), count) << "a picture beside each kick";
    // Each kick must be byte-identical whichever number of threads rendered it.
    for (const auto& kick : kicks)
        ASSERT_EQ (bytesOf (kick), bytesOf (three.getChildFile (kick.getFileName()))) << kick.getFileName();

    // Each picture shows its own preset, as drawing that preset alone does.
    for (const int index : { 0, count / 2, count - 1 })
    {
        // First, middle and last preset: with a count of 40 the indexes are 0, 20 and 39.
        const auto name = juce::File::createLegalFileName (reference.getProgramName (index));
        const auto alone = out.getChildFile ("alone " + juce::String (index) + ".flac");
        // No --format here: the .flac extension picks the type, and --plot without a name puts the
        // picture beside the kick.
        ASSERT_EQ (runTool ({ "--preset", juce::String (index), "--set", "volume=-3", "--bits", "16", "-o",
                              alone.getFullPathName(), "--plot" })
                       .exitCode,
                   0);
        EXPECT_EQ (bytesOf (three.getChildFile (name + ".flac")), bytesOf (alone)) << name;
        // withFileExtension swaps .flac for .png, the name --plot gives the picture when none is
        // passed.
        EXPECT_EQ (bytesOf (three.getChildFile (name + ".png")), bytesOf (alone.withFileExtension (".png"))) << name;
    }
}

TEST_F (RenderTool, PlotsTheKickAsTheScreenDrawsIt)
{
    const auto first = out.getChildFile ("first.wav");
    // --plot without a name writes first.png beside first.wav and reports it after the word Drew.
    const auto result = runTool ({ "--preset", "3", "-o", first.getFullPathName(), "--plot" });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.contains ("Drew " + first.withFileExtension (".png").getFullPathName())) << result.out;
    // The second picture comes from another preset and is given its own name; the relative name
    // lands in out.
    ASSERT_EQ (runTool ({ "--preset", "300", "-o", "second.wav", "--plot", "pictures.png" }).exitCode, 0);

    const auto picture = juce::ImageFileFormat::loadFrom (first.withFileExtension (".png"));
    const auto other = juce::ImageFileFormat::loadFrom (out.getChildFile ("pictures.png"));
    ASSERT_TRUE (picture.isValid() && other.isValid());
    // The screen's graph at twice its size, on the screen's ground with a little of it around.
    EXPECT_EQ (picture.getWidth(), 2 * (380 + 12));
    // Together with the width, the picture is 784 by 272 pixels: 2 × (380 + 12) and 2 × (124 +
    // 12).
    EXPECT_EQ (picture.getHeight(), 2 * (124 + 12));
    // Pixels are compared exactly, so any scaling that blended ground and ink would fail these
    // checks.
    const auto ground = juce::Colour (0xff00f5c8), ink = juce::Colour (0xff0d0d0d);
    // Pixel (2, 2) lies in the border around the graph.
    EXPECT_EQ (picture.getPixelAt (2, 2), ground);
    // The frame is expected on row 13, just past the border at the top.
    EXPECT_EQ (picture.getPixelAt (picture.getWidth() / 2, 13), ink) << "the graph's frame";

    // The waveform: ink along the middle line at the start, the ground above the kick's end.
    int inkColumns = 0, differing = 0;
    // Columns and rows from 14 pixels in from each edge stay inside the frame, so only the graph's
    // contents are counted.
    for (int x = 14; x < picture.getWidth() - 14; ++x)
    {
        // A column counts when its pixel on the picture's middle row is ink, as the waveform
        // crossing the centre line draws it.
        inkColumns += picture.getPixelAt (x, picture.getHeight() / 2) == ink ? 1 : 0;
        for (int y = 14; y < picture.getHeight() - 14; ++y)
            differing += picture.getPixelAt (x, y) != other.getPixelAt (x, y) ? 1 : 0;
    }
    // More than 100 of the 756 inner columns must show ink on the middle row.
    EXPECT_GT (inkColumns, 100);
    // At least 1001 inner pixels must differ between the two presets' pictures, so the drawing
    // follows the preset.
    EXPECT_GT (differing, 1000) << "two presets, two pictures";
}

namespace
{
// Decodes WAV bytes into float samples. The stream only refers to bytes, which outlive the reader
// because both end with this call.
juce::AudioBuffer<float> decodedWav (const juce::MemoryBlock& bytes)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    // An unreadable block gives an empty buffer, with no channels and no samples.
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    // Reads every sample into the buffer, starting at sample 0 of both file and buffer.
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

// A matched kick's preset carries its amplitude envelope, and plays with it; an envelope
// given on the command line still wins.
TEST_F (RenderTool, RendersAUserPresetWithTheAmplitudeEnvelopeItCarries)
{
    // A plain preset with the same end pitch gives the kick that the envelope is measured against.
    writeUserPreset ("Plain", "plain.xml", 55.0f);
    // Full gain for the attack, a tenth of it for the tail.
    const juce::String envelope = "0.0000,1.0000;0.4000,1.0000;0.5000,0.1000;1.0000,0.1000;";
    // Written without the XML declaration that writeUserPreset adds. The envelope goes in an
    // ampEnv attribute of the root element as x,y pairs, each ended by a semicolon.
    ASSERT_TRUE (getUserPresetFolder()
                     .getChildFile ("enveloped.xml")
                     .replaceWithText ("<OSTK name=\"Enveloped\" ampEnv=\"" + envelope +
                                       "\"><p id=\"fend\" v=\"55\"/></OSTK>\n"));

    const auto plain = renderedPreset ("Plain");
    const auto enveloped = renderedPreset ("Enveloped");
    // The reference applies the plain preset and then the same four points; the tool must produce
    // this from the enveloped preset alone.
    EXPECT_EQ (enveloped,
               exportedBy (
                   [&] (KickProcessor& p)
                   {
                       p.setCurrentProgram (p.getPresetSession().getPresetManager().findPresetIndex ("Plain"));
                       p.getLayers().setAmpEnvelope (
                           juce::Array<EnvelopePoint> { EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.4f, 1.0f },
                                                        EnvelopePoint { 0.5f, 0.1f }, EnvelopePoint { 1.0f, 0.1f } });
                   }));

    // As loud as the plain kick in its first millisecond, a tenth of it in the tail.
    const auto loud = decodedWav (plain);
    const auto shaped = decodedWav (enveloped);
    ASSERT_EQ (shaped.getNumSamples(), loud.getNumSamples());
    // 44 samples, about one millisecond at 44100 Hz.
    const int attack = 44;
    // The tail window is the file's second quarter: with 40000 samples, samples 10000 to 19999.
    const int tailFrom = loud.getNumSamples() / 4, tailLength = loud.getNumSamples() / 4;
    // The plain kick must be audible in both windows, so the ratios below never divide by nearly
    // zero.
    ASSERT_GT (loud.getMagnitude (0, 0, attack), 0.01f);
    ASSERT_GT (loud.getMagnitude (0, tailFrom, tailLength), 0.01f);
    EXPECT_NEAR (shaped.getMagnitude (0, 0, attack) / loud.getMagnitude (0, 0, attack), 1.0f, 0.01f);
    EXPECT_NEAR (shaped.getMagnitude (0, tailFrom, tailLength) / loud.getMagnitude (0, tailFrom, tailLength), 0.1f,
                 0.02f);

    // --amp-env replaces the preset's envelope: a flat one plays the plain kick.
    const auto flat = out.getChildFile ("flat.wav");
    // A flat envelope at full gain overrides the preset's and must give back exactly the plain
    // kick's bytes.
    ASSERT_EQ (runTool ({ "--preset", "Enveloped", "--amp-env", "0,1;1,1;", "-o", flat.getFullPathName() }).exitCode,
               0);
    EXPECT_EQ (bytesOf (flat), plain);
}

// A matched kick's preset carries the pitch envelope of its sweep the same way; --pitch-env
// still wins.
TEST_F (RenderTool, RendersAUserPresetWithThePitchEnvelopeItCarries)
{
    writeUserPreset ("Plain", "plain.xml", 55.0f);
    // The pitch envelope goes in a pitchEnv attribute, three x,y points here.
    ASSERT_TRUE (getUserPresetFolder()
                     .getChildFile ("swept.xml")
                     .replaceWithText ("<OSTK name=\"Swept\" pitchEnv=\"0.0000,0.9000;0.2000,0.3000;0.9000,0.1000;\">"
                                       "<p id=\"fend\" v=\"55\"/></OSTK>\n"));

    const auto plain = renderedPreset ("Plain");
    const auto swept = renderedPreset ("Swept");
    // Swept must differ from Plain, so the preset's pitch envelope is actually heard.
    EXPECT_NE (swept, plain);
    EXPECT_EQ (swept,
               exportedBy (
                   [&] (KickProcessor& p)
                   {
                       p.setCurrentProgram (p.getPresetSession().getPresetManager().findPresetIndex ("Plain"));
                       p.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> {
                           EnvelopePoint { 0.0f, 0.9f }, EnvelopePoint { 0.2f, 0.3f }, EnvelopePoint { 0.9f, 0.1f } });
                   }));

    // Renders a preset with one fixed --pitch-env. When the option replaces the preset's envelope,
    // Swept and Plain give the same bytes.
    const auto given = [&] (const juce::String& preset)
    {
        const auto file = out.getChildFile (preset + " given.wav");
        EXPECT_EQ (
            runTool ({ "--preset", preset, "--pitch-env", "0,0.5;1,0.4;", "-o", file.getFullPathName() }).exitCode, 0);
        return bytesOf (file);
    };
    EXPECT_EQ (given ("Swept"), given ("Plain"));
}

TEST_F (RenderTool, ShowsAPresetAsTheValuesThatRebuildIt)
{
    KickProcessor reference;
    // Seven from the last preset; the final check confirms that its kick is not the default one.
    const int index = reference.getNumPrograms() - 7;
    const auto shown = runTool ({ "--show-preset", reference.getProgramName (index) });
    ASSERT_EQ (shown.exitCode, 0) << shown.err;
    auto lines = juce::StringArray::fromLines (shown.out);
    // fromLines leaves an empty last entry when the text ends with a newline, so this checks that
    // the final line is ended.
    EXPECT_TRUE (lines[lines.size() - 1].isEmpty()) << "each line ends";
    lines.removeEmptyStrings (false);
    // Exactly one line per sound parameter.
    ASSERT_EQ (lines.size(), numSoundParameters);
    EXPECT_EQ (lines[ParamIndex::fend].upToFirstOccurrenceOf ("\t", false, false), "fend");
    EXPECT_TRUE (lines[ParamIndex::fend].endsWith ("\tHz"));
    EXPECT_TRUE (lines[ParamIndex::volume].endsWith ("\tdB"));

    // Every value set on top of another preset gives that preset's kick, to the bit.
    juce::StringArray args { "--preset", "0" };
    // Each line becomes --set ID=VALUE on top of preset 0, so a parameter the listing left out or
    // rounded would change the kick.
    for (const auto& line : lines)
    {
        // Exactly two tabs per line, separating ID, value and unit; an empty unit still leaves
        // both tabs.
        ASSERT_EQ (line.retainCharacters ("\t"), "\t\t") << "ID, value and unit: " << line;
        const auto value = line.fromFirstOccurrenceOf ("\t", false, false).upToFirstOccurrenceOf ("\t", false, false);
        args.addArray ({ "--set", line.upToFirstOccurrenceOf ("\t", false, false) + "=" + value });
    }
    args.addArray ({ "-o", "rebuilt.wav" });
    ASSERT_EQ (runTool (args).exitCode, 0);
    ASSERT_EQ (runTool ({ "--preset", juce::String (index), "-o", "preset.wav" }).exitCode, 0);
    // The rebuilt kick and the preset's own kick must agree to the bit.
    EXPECT_EQ (bytesOf (out.getChildFile ("rebuilt.wav")), bytesOf (out.getChildFile ("preset.wav")));
    EXPECT_NE (bytesOf (out.getChildFile ("rebuilt.wav")), exportedBy ([] (KickProcessor&) {}));
}

TEST_F (RenderTool, AnExactNameWinsOverOneThatDiffersInCase)
{
    // A user preset whose name differs from a factory preset's only in case, with an end pitch the
    // factory preset does not have.
    writeUserPreset ("heavy riot", "heavy riot.xml", 47.25f);
    KickProcessor reference;
    const auto& presets = reference.getPresetSession().getPresetManager();
    const int factory = presets.findPresetIndex ("Heavy Riot");
    const int user = presets.findPresetIndex ("heavy riot");
    ASSERT_GE (factory, 0);
    // The user preset comes after the factory one, so a first match with case ignored finds the
    // factory preset.
    ASSERT_GT (user, factory);
    const auto factoryEndPitch = presets.getPreset (factory).values[ParamIndex::fend];
    ASSERT_NE (factoryEndPitch, 47.25f);

    // An exact match finds the user preset even though it comes later.
    EXPECT_EQ (shownEndPitch ("heavy riot"), "47.25");
    EXPECT_EQ (shownEndPitch ("Heavy Riot").getFloatValue(), factoryEndPitch);
    // Where no name matches exactly, the first that matches with case ignored.
    EXPECT_EQ (shownEndPitch ("HEAVY RIOT").getFloatValue(), factoryEndPitch);

    // Kicks of both presets, required to differ so that the renders below can tell them apart.
    const auto userKick = exportedBy ([&] (KickProcessor& p) { p.setCurrentProgram (user); });
    const auto factoryKick = exportedBy ([&] (KickProcessor& p) { p.setCurrentProgram (factory); });
    ASSERT_NE (userKick, factoryKick);
    EXPECT_EQ (renderedPreset ("heavy riot"), userKick);
    EXPECT_EQ (renderedPreset ("Heavy Riot"), factoryKick);
    // Mixed case matches neither name exactly, so the first match with case ignored, the factory
    // preset, is rendered.
    EXPECT_EQ (renderedPreset ("heavy RIOT"), factoryKick);
}

TEST_F (RenderTool, ANumberThatIsNoIndexFindsThePresetOfThatName)
{
    writeUserPreset ("808", "808.xml", 47.25f);
    writeUserPreset ("5", "5.xml", 52.5f);
    // Ten digits, which the tool must read as a name rather than as index 3.
    writeUserPreset ("0000000003", "0000000003.xml", 61.5f);
    KickProcessor reference;
    const auto& presets = reference.getPresetSession().getPresetManager();
    // Fewer than 808 presets, so 808 cannot be an index and must be looked up as a name.
    ASSERT_LT (reference.getNumPrograms(), 808);
    const int named808 = presets.findPresetIndex ("808");
    const int named5 = presets.findPresetIndex ("5");
    ASSERT_GE (named808, 0);
    ASSERT_GE (named5, 0);

    EXPECT_EQ (shownEndPitch ("808"), "47.25");
    EXPECT_EQ (renderedPreset ("808"), exportedBy ([&] (KickProcessor& p) { p.setCurrentProgram (named808); }));
    EXPECT_EQ (shownEndPitch ("0000000003"), "61.5") << "too long to be an index";

    // A valid index keeps meaning the index; the preset of that name has an index of its own.
    EXPECT_EQ (shownEndPitch ("5").getFloatValue(), presets.getPreset (5).values[ParamIndex::fend]);
    EXPECT_EQ (renderedPreset ("5"), exportedBy ([] (KickProcessor& p) { p.setCurrentProgram (5); }));
    // The user preset named 5 stays reachable through its own index.
    EXPECT_EQ (shownEndPitch (juce::String (named5)), "52.5");
}

TEST_F (RenderTool, HelpAndReadmeSayThatIndexesCountFromZero)
{
    // The lines scripts read stay as they were: index, name and category, a tab apart.
    KickProcessor reference;
    const auto listed = runTool ({ "--list-presets" });
    // Only the start of the first line is checked, up to the tab before the category.
    EXPECT_TRUE (listed.out.startsWith ("0\t" + reference.getProgramName (0) + "\t")) << listed.out;

    // The editor's counter shows the first preset as 001; both texts say so.
    const juce::String sentence = "the editor's counter shows index 0 as 001";
    // Newlines become spaces, so the sentence may wrap anywhere in the help text.
    EXPECT_TRUE (runTool ({ "--help" }).out.replace ("\n", " ").contains (sentence));
    const auto readme = juce::File (OSTRADA_README).loadFileAsString();
    // The README section runs from its heading to the next second-level heading, with the same
    // newline handling as the help text.
    const auto section = readme.fromFirstOccurrenceOf ("## Rendering kicks from the command line", false, false)
                             .upToFirstOccurrenceOf ("\n## ", false, false);
    EXPECT_TRUE (section.replace ("\n", " ").contains (sentence));
}

TEST_F (RenderTool, BadInputFailsWithOneLineAndLeavesNoFile)
{
    // target lies in out, which must stay empty through every case.
    const auto target = out.getChildFile ("kick.wav");
    const auto notAudio = temp.file ("notes.txt");
    notAudio.replaceWithText ("not audio");
    const auto aFile = temp.file ("a file");
    aFile.replaceWithText ("in the way");
    const auto loop = temp.file ("loop");
    // Two links point at each other, so opening either one fails with too many symbolic links.
    ASSERT_TRUE (juce::File::createSymbolicLink (loop, temp.file ("loop back").getFullPathName(), false));
    ASSERT_TRUE (juce::File::createSymbolicLink (temp.file ("loop back"), loop.getFullPathName(), false));

    struct Case
    {
        juce::StringArray args;
        juce::String message;
    };
    // Each case gives the arguments and a fragment that the single error line must contain.
    const Case cases[] {
        { { "--bogus", "-o", target.getFullPathName() }, "unknown option --bogus" },
        { { "stray", "-o", target.getFullPathName() }, "unexpected argument 'stray'" },
        { { "-o" }, "-o needs a value" },
        { {}, "nothing to do" },
        { { "--set", "nope=1", "-o", target.getFullPathName() }, "unknown parameter 'nope'" },
        { { "--set", "fstart", "-o", target.getFullPathName() }, "--set needs ID=VALUE" },
        { { "--set", "fstart=abc", "-o", target.getFullPathName() }, "'abc' is not a value for fstart (20 to 12000)" },
        { { "--set", "fstart=50000", "-o", target.getFullPathName() }, "fstart must be between 20 and 12000" },
        { { "--set", "distmode=2.5", "-o", target.getFullPathName() }, "distmode takes whole numbers" },
        { { "--set", "distmode=Fuzz", "-o", target.getFullPathName() },
          "'Fuzz' is not a value for distmode (0 to 5, or one of Soft Clip, Hard Clip, Tube" },
        { { "--set", "poly=maybe", "-o", target.getFullPathName() },
          "'maybe' is not a value for poly (0 to 1, on or off)" },
        { { "--amp-env", "0,1;0.5", "-o", target.getFullPathName() }, "envelope point '0.5'" },
        { { "--pitch-env", "0.5,0.5;0.2,0.3;", "-o", target.getFullPathName() }, "out of ascending x order" },
        { { "--amp-env", "0,1;1.5,0.2;", "-o", target.getFullPathName() },
          "--amp-env: envelope point 2 has x outside 0 to 1" },
        { { "--pitch-env", "-0.25,0.5;", "-o", target.getFullPathName() },
          "--pitch-env: envelope point 1 has x outside 0 to 1" },
        { { "--preset", "No Such Preset", "-o", target.getFullPathName() }, "unknown preset 'No Such Preset'" },
        { { "--preset", "100000", "-o", target.getFullPathName() }, "unknown preset '100000'" },
        { { "--kick", notAudio.getFullPathName(), "-o", target.getFullPathName() }, "cannot read kick sample" },
        { { "--top", temp.file ("missing.wav").getFullPathName(), "-o", target.getFullPathName() },
          "cannot read top sample" },
        { { "-o", out.getChildFile ("no such folder/kick.wav").getFullPathName() }, "no such folder" },
        { { "-o", out.getFullPathName() }, "it is a folder" },
        { { "--all", aFile.getFullPathName() }, "it is a file" },
        { { "-o", loop.getFullPathName() }, "cannot write " + loop.getFullPathName() + ": too many symbolic links" },
        { { "--all", out.getFullPathName(), "-o", target.getFullPathName() }, "cannot be combined" },
        { { "--list-presets", "-o", target.getFullPathName() }, "takes no other options" },
        // The options that shape the files
        { { "--rate", "8000", "-o", target.getFullPathName() },
          "--rate takes a whole number of Hz from 22050 to 192000, not '8000'" },
        { { "--rate", "44100.5", "-o", target.getFullPathName() }, "not '44100.5'" },
        { { "--rate", "fast", "-o", target.getFullPathName() }, "not 'fast'" },
        { { "--rate", "48000", "--rate=96000", "-o", target.getFullPathName() }, "--rate is given more than once" },
        { { "--bits", "8", "-o", target.getFullPathName() }, "--bits takes 16, 24 or 32f, not '8'" },
        { { "--bits", "32", "-o", target.getFullPathName() }, "--bits takes 16, 24 or 32f, not '32'" },
        { { "--format", "mp3", "-o", target.getFullPathName() }, "--format takes wav, aiff or flac, not 'mp3'" },
        { { "-o", out.getChildFile ("kick.mp3").getFullPathName() },
          "cannot tell the file type from '.mp3': name the file .wav, .aif, .aiff or .flac, or give --format" },
        { { "--format", "flac", "-o", target.getFullPathName() },
          "--format flac does not match the file name kick.wav" },
        { { "--bits", "32f", "-o", out.getChildFile ("kick.aiff").getFullPathName() },
          "aiff files hold 16 or 24 bits" },
        { { "--bits", "32f", "--format", "flac", "--all", out.getChildFile ("kicks").getFullPathName() },
          "flac files hold 16 or 24 bits" },
        { { "--jobs", "0", "--all", out.getChildFile ("kicks").getFullPathName() },
          "--jobs takes a whole number from 1 to 256, not '0'" },
        { { "--jobs", "2", "-o", target.getFullPathName() }, "--jobs goes with --all" },
        { { "--plot", "picture.jpg", "-o", target.getFullPathName() }, "--plot writes a PNG picture" },
        { { "--plot", "-o", "-" }, "--plot needs a file name when the kick goes to standard output" },
        { { "--all", out.getChildFile ("kicks").getFullPathName(), "--plot", "all.png" },
          "--plot takes no file name with --all" },
        { { "--show-preset", "No Such Preset" }, "unknown preset 'No Such Preset'" },
        { { "--show-preset", "1", "-o", target.getFullPathName() }, "--show-preset takes no other options" },
        { { "--list-parameters", "--bits", "16" }, "--list-parameters takes no other options" },
        // Folders that cannot be written, even by root
        { { "--all", "/proc/ostrada kicks" }, "cannot create folder /proc/ostrada kicks" },
        { { "--all", "/proc/self", "--jobs", "2" }, "cannot write /proc/self/" },
        { { "-o", target.getFullPathName(), "--plot", "/proc/kick.png" }, "cannot write /proc/kick.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto result = runTool (c.args);
        EXPECT_TRUE (result.ended);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.out.isEmpty());
        EXPECT_TRUE (result.err.startsWith ("ostrada-render: ")) << result.err;
        EXPECT_TRUE (result.err.contains (c.message)) << result.err;
        // indexOfChar finds the first newline; when that equals length minus 1 there is exactly
        // one, at the end. An empty message gives -1 on both sides, but the prefix check above has
        // already failed it.
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line";
        // Checked after every case, since the folder starts empty.
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "left a file behind";
    }

    // A failure leaves an earlier file of the same name as it was.
    ASSERT_TRUE (target.replaceWithText ("keep me"));
    // A kick sample that fails to load must leave the earlier file exactly as it was.
    EXPECT_EQ (runTool ({ "--kick", notAudio.getFullPathName(), "-o", target.getFullPathName() }).exitCode, 1);
    EXPECT_EQ (target.loadFileAsString(), "keep me");
}

TEST_F (RenderTool, WritesToAPipeOnStandardOutputWithMessagesOnStandardError)
{
    const auto file = out.getChildFile ("file.wav");
    // A normal file render of preset 1 gives the bytes the piped output must equal.
    ASSERT_EQ (runTool ({ "--preset", "1", "-o", file.getFullPathName() }).exitCode, 0);

    // As in `ostrada-render -o - | aplay`: a pipe cannot seek back to complete the header,
    // yet the bytes must be the finished file's. The shell keeps the tool's exit status.
    const auto piped =
        run ({ "/bin/sh", "-c", "{ \"$0\" --preset 1 -o -; echo $? >status; } | cat >piped.wav", OSTRADA_RENDER_TOOL },
             {}, out);
    ASSERT_TRUE (piped.ended);
    // sh -c takes the argument after the script as $0, so "$0" is the tool's path. The pipeline's
    // own status is cat's, which is why the tool's status is written to a file named status.
    EXPECT_EQ (out.getChildFile ("status").loadFileAsString().trim(), "0") << piped.err;
    // cat copies the tool's standard output unchanged into piped.wav.
    EXPECT_EQ (bytesOf (out.getChildFile ("piped.wav")), bytesOf (file)) << "nothing but the file on standard output";
    EXPECT_TRUE (piped.out.isEmpty());
    // The success message moves to standard error as one line, leaving standard output to the
    // audio.
    EXPECT_TRUE (piped.err.startsWith ("Wrote the kick to standard output")) << piped.err;
    EXPECT_EQ (piped.err.indexOfChar ('\n'), piped.err.length() - 1) << "one line";
    // - stands for standard output, so no file of that name may appear in out.
    EXPECT_FALSE (out.getChildFile ("-").exists());
}

TEST_F (RenderTool, FollowsSymbolicLinksAndKeepsThem)
{
    const auto expected = exportedBy ([] (KickProcessor&) {});
    const auto real = temp.file ("real");
    const auto links = out.getChildFile ("links");
    ASSERT_TRUE (real.createDirectory() && links.createDirectory());
    // An existing file at the first link's target, to be replaced through the link.
    ASSERT_TRUE (real.getChildFile ("kick.wav").replaceWithText ("an older file"));

    // Relative targets lead from the link's folder, not from where the tool runs.
    struct Case
    {
        const char* link;
        const char* target;
        const char* writtenFile;
    };
    // links is out/links and real is a sibling of out, so ../../real leads from links to real.
    const Case cases[] {
        { "to a file.wav", "../../real/kick.wav", "kick.wav" },
        { "dangling.wav", "../../real/new.wav", "new.wav" },
        { "to a link.wav", "to a file.wav", "kick.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        const auto link = links.getChildFile (c.link);
        // Links are made case by case; the third points at the first, which is still in place.
        ASSERT_TRUE (juce::File::createSymbolicLink (link, c.target, false));
        const auto result = runTool ({ "-o", link.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        // The link survives as a link: the tool wrote through it instead of replacing it with a
        // file.
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (bytesOf (real.getChildFile (c.writtenFile)), expected);
        // Restores the older text so the next case that writes kick.wav must write it afresh.
        real.getChildFile (c.writtenFile).replaceWithText ("an older file");
    }
    // Only kick.wav and new.wav.
    EXPECT_EQ (real.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "no temporary file left";
    // All three links remain.
    EXPECT_EQ (links.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3);
}

TEST_F (RenderTool, WritesIntoANamedPipeWithoutReplacingIt)
{
    const auto fifo = temp.file ("kick pipe");
    const auto received = temp.file ("received.wav");
    // mkfifo makes the named pipe; mode 0644 lets the owner write and others read.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0) << std::strerror (errno);

    // The reader starts first, so the tool's open for writing finds a reader. sh takes the pipe as
    // $0 and the destination as $1.
    ChildProgram reader ({ "/bin/sh", "-c", "cat \"$0\" >\"$1\"", fifo.getFullPathName(), received.getFullPathName() });
    const auto result = runTool ({ "-o", fifo.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // cat exits only after the writer closes the pipe, so this shows the tool closed it.
    ASSERT_TRUE (reader.waitForExit (60000)) << "the reader never saw the end of the file";

    // Still a FIFO afterwards: the tool wrote into it rather than moving a finished file over it.
    EXPECT_TRUE (std::filesystem::is_fifo (fifo.getFullPathName().toStdString()));
    EXPECT_EQ (bytesOf (received), exportedBy ([] (KickProcessor&) {}));
    // The .* pattern matches names starting with a dot, where a leftover hidden temporary file
    // would show.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file left";
}

TEST_F (RenderTool, WritesIntoDevicesAndReportsOnesThatRefuse)
{
    // Making character device nodes needs root, so other users skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs root";

    // Nodes of the system's null and full devices, made here: the real ones are never touched.
    const auto devices = temp.file ("devices");
    ASSERT_TRUE (devices.createDirectory());
    const auto null = devices.getChildFile ("null");
    const auto full = devices.getChildFile ("full");
    // Major 1 with minors 3 and 7, the pair the comment above calls the null and full devices. If
    // a node cannot be made, the test skips rather than fails.
    for (const auto& [node, minor] : { std::pair { null, 3u }, std::pair { full, 7u } })
        if (mknod (node.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1u, minor)) != 0)
            GTEST_SKIP() << "cannot make device nodes here: " << std::strerror (errno);

    // lstat, not stat, so a symlink or regular file left in the node's place is caught; the node
    // must remain a character device with the same numbers.
    const auto isTheDevice = [] (const juce::File& node, unsigned int minor)
    {
        struct stat info
        {
        };
        return lstat (node.getFullPathName().toRawUTF8(), &info) == 0 && S_ISCHR (info.st_mode) &&
               info.st_rdev == makedev (1u, minor);
    };

    const auto written = runTool ({ "-o", null.getFullPathName() });
    EXPECT_EQ (written.exitCode, 0) << written.err;
    EXPECT_TRUE (isTheDevice (null, 3u));

    // The full device refuses writes with ENOSPC, which must come back as one error line carrying
    // the system's text for it.
    const auto refused = runTool ({ "-o", full.getFullPathName() });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (refused.out.isEmpty());
    EXPECT_EQ (refused.err, "ostrada-render: cannot write " + full.getFullPathName() + ": No space left on device\n");
    EXPECT_TRUE (isTheDevice (full, 7u));

    // Only the two nodes remain in devices.
    EXPECT_EQ (devices.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "no temporary file left";
}

TEST_F (RenderTool, EverySettingOfTheReadmeExampleIsHeard)
{
    juce::StringArray lines;
    lines.addLines (juce::File (OSTRADA_README).loadFileAsString());
    juce::StringArray args;
    // The first line that begins with ostrada-render and uses --set is taken as the example.
    for (const auto& line : lines)
        if (line.startsWith ("ostrada-render ") && line.contains ("--set"))
        {
            // Split on spaces, with double-quoted runs kept as one token.
            args.addTokens (line, " ", "\"");
            break;
        }
    // Doubled spaces would leave empty tokens, so they are dropped before the program name is
    // removed.
    args.removeEmptyStrings();
    args.remove (0);
    // outputAt is the index of the value after -o. Without -o, indexOf gives -1 and outputAt 0,
    // which the assert catches.
    const int outputAt = args.indexOf ("-o") + 1;
    ASSERT_GT (outputAt, 0) << "no example with --set and -o in the README";

    // The example as it stands, in the folder where its relative file name leads.
    const auto exact = runTool (args);
    ASSERT_EQ (exact.exitCode, 0) << exact.err;
    const auto example = bytesOf (out.getChildFile (args[outputAt]));

    // The same command without one --set, or without all of them when `setting` is empty.
    const auto renderWithout = [&] (const juce::String& setting)
    {
        // Rebuilds the arguments, skipping each --set whose value equals setting, or every --set
        // when setting is empty, and naming the output variant.wav. Each call overwrites that same
        // file.
        juce::StringArray variant;
        for (int i = 0; i < args.size(); ++i)
            if (args[i] == "--set" && (setting.isEmpty() || args[i + 1] == setting))
                ++i; // the option and its value stay out
            else
                variant.add (i == outputAt ? "variant.wav" : args[i]);
        const auto result = runTool (variant);
        EXPECT_EQ (result.exitCode, 0) << result.err;
        return bytesOf (out.getChildFile ("variant.wav"));
    };

    EXPECT_NE (renderWithout ({}), example) << "without any --set";
    // Each one on its own, so that none hides behind another's value.
    for (int i = args.indexOf ("--set"); i >= 0; i = args.indexOf ("--set", false, i + 1))
        EXPECT_NE (renderWithout (args[i + 1]), example) << "without " << args[i + 1];
}
