/*
 * Runs the render tool's --match mode as a user would, on reference WAV files the test writes, and
 * checks what it prints, which files it leaves behind and which user presets it saves in a home of
 * its own. MatchTool builds on RenderToolRun's temp folder, output folder and runTool. It adds a
 * way to write a reference, a listing of the home's preset folder and a check of the one-line
 * failure form. MatchToolSlow only renames the suite so that whole matches can be run or skipped
 * apart. distanceBetween measures two written kicks with the matcher's own analyser, so that a
 * test can hold the tool's printed score against an independent measurement.
 */
#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "RenderToolRun.h"
#include "RecordedReferences.h"
#include "SampleFiles.h"
#include "TemporaryHome.h"
#include "plugin/KickProcessor.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "presets/UserPresetFiles.h"

// ostrada-render --match run as a user runs it, with a home of its own so that the user
// presets it saves are the test's to look at. Suites named "...Slow" run whole matches.
namespace
{
using namespace childprogram;
using namespace samplefiles;

class MatchTool : public RenderToolRun
{
protected:
    // Writes a kick as a 24-bit stereo WAV file, both channels alike.
    juce::File writeKick (const juce::String& name, const matchreferences::Signal& kick)
    {
        const auto file = temp.file (name);
        // The sample callback ignores its channel index, so both channels get the same value.
        // EXPECT is used rather than ASSERT because gtest's fatal assertions need a void function;
        // a failed write is recorded and the file is still returned.
        EXPECT_TRUE (write (file, matchreferences::sampleRate, 2, static_cast<int> (kick.size()),
                            [&kick] (int, int i) { return kick[static_cast<size_t> (i)]; }));
        return file;
    }

    juce::Array<juce::File> presetFiles() const
    {
        // Lists files and folders, not recursively, so a stray folder left in the preset folder
        // also counts against a test.
        return home.presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    }

    static void expectOneErrorLine (const Finished& result, const juce::String& message)
    {
        EXPECT_TRUE (result.ended);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.out.isEmpty()) << result.out;
        EXPECT_TRUE (result.err.startsWith ("ostrada-render: ")) << result.err;
        EXPECT_TRUE (result.err.contains (message)) << result.err;
        // Checks that the first newline is the last character: "ostrada-render: x\n" has length 18
        // and its newline at 17, so the error is exactly one terminated line.
        EXPECT_EQ (result.err.indexOfChar ('\n'), result.err.length() - 1) << "one line";
    }

    // gtest builds a fresh fixture for every test, so each test starts with a home of its own.
    TemporaryHome home; // the tool inherits it
};

// Tests declared on this suite run under the name MatchToolSlow, which the "...Slow" filter picks
// out.
class MatchToolSlow : public MatchTool
{
};

// The level distance between two kicks in audio files.
float distanceBetween (const juce::File& a, const juce::File& b)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    kickmatch::KickAnalyser analyser (matchreferences::sampleRate);
    const auto levelsOf = [&] (const juce::File& file)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        juce::AudioBuffer<float> audio (1, static_cast<int> (reader->lengthInSamples));
        // Reads only the left channel into the one-channel buffer; writeKick makes both channels
        // alike.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
        return analyser.analyse (audio.getReadPointer (0), audio.getNumSamples()).levels;
    };
    // Both files go through the same analyser, so their levels are comparable.
    return kickmatch::levelDistance (levelsOf (a), levelsOf (b));
}
} // namespace

TEST_F (MatchTool, HelpExplainsMatching)
{
    const auto result = runTool ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.contains ("--match REFERENCE"));
    EXPECT_TRUE (result.out.contains ("--name NAME"));
}

TEST_F (MatchTool, BadInputFailsWithOneLineAndSavesNothing)
{
    const auto reference = writeKick ("kick.wav", matchreferences::renderOther (matchreferences::otherKicks (1)[0]));
    const auto notAudio = temp.file ("notes.txt");
    notAudio.replaceWithText ("not audio");
    // Five frames, below the eight the tool asks for.
    const auto tooShort = writeKick ("short.wav", matchreferences::Signal (5, 0.5f));
    const auto silent = writeKick ("silent.wav", matchreferences::Signal (44100, 0.0f));
    // The amplitude rises linearly from 0 towards 1 over the whole signal, so no frame stands out
    // as an onset.
    matchreferences::Signal swell (66150);
    for (size_t n = 0; n < swell.size(); ++n)
        swell[n] = static_cast<float> (n) / 66150.0f * std::sin (static_cast<float> (n) * 0.01f);
    const auto swelling = writeKick ("swell.wav", swell);
    const auto tone = writeKick ("tone.wav", matchreferences::tone (440.0, 1.0));
    const auto hiHat = writeKick ("hi-hat.wav", matchreferences::hiHat (0.3, 40.0));
    const auto noise = writeKick ("noise.wav", matchreferences::noiseBurst (0.5));
    const auto missing = temp.file ("missing.wav");
    // A folder with an audio file's extension, so the tool cannot go by the name alone.
    const auto folder = temp.file ("kicks.wav");
    ASSERT_TRUE (folder.createDirectory());

    // An earlier user preset of the user's own, which a match must never replace.
    home.presetFolder().createDirectory();
    const auto mine = home.presetFolder().getChildFile ("Mine.xml");
    // Its exact text is checked again after every case.
    ASSERT_TRUE (mine.replaceWithText ("<?xml version=\"1.0\"?><OSTK name=\"Mine\"/>"));

    const auto ref = reference.getFullPathName();
    struct Case
    {
        juce::StringArray args;
        juce::String message;
    };
    // Covers unreadable or unsuitable audio, bad preset names, names that clash with an existing
    // preset, and option combinations that --match refuses. "Mi/ne" is expected to clash with
    // Mine.xml, because the slash does not survive in the file name.
    const Case cases[] {
        { { "--match", missing.getFullPathName() }, "cannot read " + missing.getFullPathName() + ": no such file" },
        { { "--match", folder.getFullPathName() },
          "cannot read " + folder.getFullPathName() + ": it is a folder, not an audio file" },
        { { "--match", folder.getFullPathName(), "--name", "Acid Cellar" }, "it is a folder" },
        { { "--match", notAudio.getFullPathName(), "--name", "Notes" }, "cannot read" },
        { { "--match", tooShort.getFullPathName() }, "at least 8 frames" },
        { { "--match", silent.getFullPathName() }, "it is silent" },
        { { "--match", swelling.getFullPathName() }, "no clear onset" },
        { { "--match", tone.getFullPathName() },
          "no kick in " + tone.getFullPathName() + ": it is a steady tone, not a hit that falls in pitch or level" },
        { { "--match", hiHat.getFullPathName() }, "it has no weight below 150 Hz, like a hi-hat or a cymbal" },
        { { "--match", noise.getFullPathName() }, "neither its level nor its pitch falls over time" },
        { { "--match", ref, "--name", "   " }, "the preset name is blank" },
        { { "--match", ref, "--name", juce::String::repeatedString ("x", 129) }, "longer than 128 characters" },
        { { "--match", ref, "--name", "Tab\there" }, "control characters" },
        { { "--match", ref, "--name", "Acid Cellar" }, "a preset named 'Acid Cellar' exists already" },
        { { "--match", ref, "--name", "Mine" }, "a preset named 'Mine' exists already" },
        { { "--match", ref, "--name", "Mi/ne" }, "Mine.xml exists already" },
        { { "--match", ref, "--preset", "0" }, "--match takes no other options" },
        { { "--match", ref, "--all", out.getFullPathName() }, "--match takes no other options" },
        { { "--match", ref, "--match", ref }, "--match is given more than once" },
        { { "--match", "" }, "--match needs a file name" },
        { { "--name", "Lonely", "-o", "kick.wav" }, "--name needs --match" },
        { { "--match", ref, "--rate", "48000" }, "--rate needs -o with --match" },
        { { "--match", ref, "-o", out.getChildFile ("kick.xyz").getFullPathName() }, "cannot tell the file type" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        expectOneErrorLine (runTool (c.args), c.message);
        // After each failure the preset folder must still hold Mine.xml and nothing else, and the
        // output folder must still be empty.
        EXPECT_EQ (presetFiles(), juce::Array<juce::File> { mine }) << "saved a preset";
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "left a file behind";
    }
    EXPECT_EQ (mine.loadFileAsString(), "<?xml version=\"1.0\"?><OSTK name=\"Mine\"/>");
}

TEST_F (MatchToolSlow, SavesAUserPresetThatPlaysTheMatchedKick)
{
    // A kick rendered from known settings, so the matched settings can be held against the true
    // ones.
    const auto truth = matchreferences::ownSettings (20)[5];
    // The preset takes its name from this file name without the extension, as the check on the
    // printed line below expects.
    const auto reference = writeKick ("Deep Thud.wav", matchreferences::renderOwn (truth));
    const auto matched = out.getChildFile ("matched.wav");

    // A kick that cannot be written takes its preset back.
    expectOneErrorLine (runTool ({ "--match", reference.getFullPathName(), "-o", "no such folder/matched.wav" }),
                        "no such folder");
    EXPECT_TRUE (presetFiles().isEmpty());

    const auto result = runTool ({ "--match", reference.getFullPathName(), "-o", matched.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.err.isEmpty()) << result.err;
    juce::StringArray lines;
    lines.addLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.out;
    EXPECT_TRUE (lines[0].startsWith ("Saved user preset \"Deep Thud\", ")) << lines[0];
    // The score is the number that follows the first ", " in the printed line.
    const float score = lines[0].fromFirstOccurrenceOf (", ", false, false).getFloatValue();

    // The kick sounds like the reference, by the score the tool printed.
    const float distance = distanceBetween (reference, matched);
    // The matched kick must lie within 4 by the level distance, and the printed score must agree
    // with this independent measure to within 0.05.
    EXPECT_LE (distance, 4.0f);
    EXPECT_NEAR (score, distance, 0.05f);

    // A new instance lists the preset under "User"; it plays what the tool rendered.
    ASSERT_EQ (presetFiles().size(), 1);
    EXPECT_EQ (presetFiles()[0].getFileName(), "Deep Thud.xml");
    KickProcessor instance;
    const auto& presets = instance.getPresetSession().getPresetManager();
    const int index = presets.findPresetIndex ("Deep Thud");
    ASSERT_GE (index, 0);
    EXPECT_EQ (presets.getPreset (index).category, userCategory);
    instance.setCurrentProgram (index);
    // Loads the top sample at once, as settle does for an in-process instance, so the export
    // reflects the chosen preset.
    instance.getLayers().reloadBankTop();
    const auto played = temp.file ("played.wav");
    ASSERT_TRUE (instance.exportKick (played));
    juce::MemoryBlock playedBytes, matchedBytes;
    played.loadFileAsData (playedBytes);
    matched.loadFileAsData (matchedBytes);
    // A byte-for-byte match ties the saved preset to the file the tool rendered.
    EXPECT_EQ (playedBytes, matchedBytes);

    // Tuned like the reference; everything that is not matched at its default (the EQ's
    // shelves and the top layer are matched too).
    const auto& values = presets.getPreset (index).values;
    // The end pitch must come within 2% of the true one, for example 1 Hz when the truth is 50 Hz.
    EXPECT_NEAR (values[ParamIndex::fend], truth[ParamIndex::fend], 0.02f * truth[ParamIndex::fend]);
    for (const int untouched : { ParamIndex::volume, ParamIndex::subamt, ParamIndex::eqltype, ParamIndex::eqlq,
                                 ParamIndex::eqrtype, ParamIndex::eqrq })
    {
        const auto at = static_cast<size_t> (untouched);
        // These parameters must hold exactly their table defaults.
        EXPECT_EQ (values[at], parameterTable[at].defaultValue) << parameterId (untouched);
    }
}

TEST_F (MatchToolSlow, TakesARecordedKickAndSaysWhenAMatchIsRough)
{
    // A kick as a recording brings it, resting off zero with hiss 30 dB down after a lead-in,
    // matches as any other; a bell over a thump is matched too, but the tool says it is only
    // roughly; of a loop, the first hit alone is matched, and the tool says that too.
    auto recorded = matchreferences::Signal (11025, 0.0f);
    const auto kick = matchreferences::renderOther (matchreferences::otherKicks (10)[3]);
    recorded.insert (recorded.end(), kick.begin(), kick.end());
    // Appends a second copy of the kick, so the reference holds two hits.
    const auto loop = matchreferences::withHitAfter (recorded, kick, 0.25 + 0.4);
    struct Case
    {
        juce::String name;
        matchreferences::Signal signal;
        bool rough, loop;
    };
    const Case cases[] {
        { "Recorded", matchreferences::shifted (matchreferences::withHiss (recorded, -30.0f), 0.04f), false, false },
        { "Bell", matchreferences::bellOverAThump(), true, false },
        { "Loop", loop, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = runTool ({ "--match", writeKick (c.name + ".wav", c.signal).getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (result.err.isEmpty()) << result.err;
        juce::StringArray lines;
        lines.addLines (result.out.trimEnd());
        // One line for the saved preset, one more for a rough match and one more for a loop. No
        // case is both, so the extra line is always lines[1].
        ASSERT_EQ (lines.size(), 1 + (c.rough ? 1 : 0) + (c.loop ? 1 : 0)) << result.out;
        EXPECT_TRUE (lines[0].startsWith ("Saved user preset \"" + c.name + "\", ")) << lines[0];
        const float score = lines[0].fromFirstOccurrenceOf (", ", false, false).getFloatValue();
        if (c.rough)
        {
            // Above 10, in keeping with the printed "within 10 dB".
            EXPECT_GT (score, 10.0f);
            EXPECT_EQ (lines[1], "It is a rough match: no settings came within 10 dB of the reference");
        }
        else
        {
            EXPECT_LE (score, 10.0f);
        }
        if (c.loop)
        {
            EXPECT_EQ (lines[1], "The reference holds more than one hit: only the first, 0.39 s long, was matched");
        }
        // Each case saves its preset under its own name, so the three cases never clash.
        EXPECT_TRUE (home.presetFolder().getChildFile (c.name + ".xml").existsAsFile());
    }
}
