/*
 * Round-trips amplitude and pitch envelopes through user preset files and PresetManager.
 * writeUserPresetFile adds an ampEnv or pitchEnv attribute only for a non-empty envelope, each
 * point written as four-decimal x,y followed by ';', and readUserPresetFile parses them back.
 * Hand-written files go in through writeFile, and the last test saves with one manager and then
 * checks both a freshly loaded manager and one that calls refreshUserPresets.
 */
#include <gtest/gtest.h>

#include "EnvelopeLists.h"

#include "presets/PresetManager.h"
#include "presets/UserPresetFiles.h"

#include <vector>

// A matched kick's preset keeps the amplitude and pitch envelopes it was matched with, in its
// file. Each test has a temporary home of its own (TemporaryHomeEnvironment).
namespace
{
// Values a preset file holds at four decimals, so that they read back exactly.
const auto matched = envelopeList ({ { 0.0f, 1.0f }, { 0.25f, 0.5f }, { 1.0f, 0.125f } });
const auto sweep = envelopeList ({ { 0.0f, 0.75f }, { 0.5f, 0.375f }, { 0.9375f, 0.0625f } });
// sweep as the writer formats it, so comparing against it checks the exact attribute text and not
// just its presence.
const juce::String sweepText = "0.0000,0.7500;0.5000,0.3750;0.9375,0.0625;";

// Writes raw text into the user preset folder, creating the folder first, so hand-made files can
// be read as if they had been saved.
juce::File writeFile (const juce::String& fileName, const juce::String& text)
{
    const auto file = getUserPresetFolder().getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}
} // namespace

TEST (UserPresetEnvelope, AnEnvelopeIsWrittenOnlyWhenThePresetCarriesOneAndReadsBack)
{
    const auto folder = getUserPresetFolder();

    // Values start at their defaults and one is set afterwards, so the read-back also covers a
    // parameter beside the envelope.
    Preset withEnvelope { "Matched", userCategory, {}, matched };
    withEnvelope.values[ParamIndex::fend] = 47.5f;
    const auto file = folder.getChildFile ("Matched.xml");
    ASSERT_TRUE (writeUserPresetFile (withEnvelope, file));
    EXPECT_TRUE (file.loadFileAsString().contains ("ampEnv=\"0.0000,1.0000;0.2500,0.5000;1.0000,0.1250;\""));

    const auto read = readUserPresetFile (file, {});
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->ampEnvelope, matched);
    EXPECT_EQ (read->values[ParamIndex::fend], 47.5f);

    // Without one the file is exactly what it always was.
    const Preset plain { "Plain", userCategory, withEnvelope.values, {} };
    const auto plainFile = folder.getChildFile ("Plain.xml");
    ASSERT_TRUE (writeUserPresetFile (plain, plainFile));
    EXPECT_FALSE (plainFile.loadFileAsString().contains ("ampEnv"));
    EXPECT_TRUE (readUserPresetFile (plainFile, {})->ampEnvelope.isEmpty());
}

TEST (UserPresetEnvelope, EachEnvelopeIsWrittenOnlyWhenThePresetCarriesItAndReadsBack)
{
    struct Case
    {
        const char* name;
        juce::Array<EnvelopePoint> amp, pitch;
    };
    const std::vector<Case> cases {
        { "Neither", {}, {} },
        { "Amplitude", matched, {} },
        { "Pitch", {}, sweep },
        { "Both", matched, sweep },
    };

    for (const auto& c : cases)
    {
        // fstart is set in every case, so adding or dropping an envelope can be seen not to
        // disturb parameter values.
        Preset preset { c.name, userCategory, {}, c.amp, c.pitch };
        preset.values[ParamIndex::fstart] = 321.0f;
        const auto file = getUserPresetFolder().getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (writeUserPresetFile (preset, file)) << c.name;

        const auto text = file.loadFileAsString();
        EXPECT_EQ (text.contains ("ampEnv"), ! c.amp.isEmpty()) << c.name;
        // Checks the exact pitchEnv text, while the next check only asks whether the attribute
        // name appears at all.
        EXPECT_EQ (text.contains ("pitchEnv=\"" + sweepText + "\""), ! c.pitch.isEmpty()) << c.name;
        EXPECT_EQ (text.contains ("pitchEnv"), ! c.pitch.isEmpty()) << c.name;

        const auto read = readUserPresetFile (file, {});
        ASSERT_TRUE (read.has_value()) << c.name;
        EXPECT_EQ (read->ampEnvelope, c.amp) << c.name;
        EXPECT_EQ (read->pitchEnvelope, c.pitch) << c.name;
        EXPECT_EQ (read->values[ParamIndex::fstart], 321.0f) << c.name;
    }
}

// Feeds hand-written roots straight to readUserPresetFile: a missing or empty attribute gives an
// empty envelope, and bad tokens are dropped without losing the good ones.
TEST (UserPresetEnvelope, FilesReadTheEnvelopeAsTheStateDoes)
{
    struct Case
    {
        const char* root;
        juce::Array<EnvelopePoint> expected;
        juce::Array<EnvelopePoint> expectedPitch {};
    };
    // In the Mixed case "0,1" and "1,0.25" survive, while "bad", the NaN pair, the three-number
    // token, the empty token and "1e9,1" are all skipped, leaving two points. In the last case
    // attribute order and unpadded numbers make no difference, and pitchEnv's "bad" token is
    // skipped.
    const std::vector<Case> cases {
        { "<OSTK name=\"Old\">", {} },
        { "<OSTK name=\"Blank\" ampEnv=\"\">", {} },
        // Malformed tokens are skipped one by one; a last point without ";" counts.
        { "<OSTK name=\"Mixed\" ampEnv=\"0,1;bad;0.5,nan;0.2,0.3,0.4;;1e9,1;1,0.25\">",
          envelopeList ({ { 0.0f, 1.0f }, { 1.0f, 0.25f } }) },
        { "<OSTK ampEnv=\"0.0000,1.0000;0.2500,0.5000;1.0000,0.1250;\">", matched },
        { "<OSTK name=\"Swept\" pitchEnv=\"0.0000,0.7500;0.5000,0.3750;0.9375,0.0625;\">", {}, sweep },
        { "<OSTK pitchEnv=\"0,0.75;bad;0.5,0.375;0.9375,0.0625\" ampEnv=\"0,1;0.25,0.5;1,0.125\">", matched, sweep },
    };

    for (const auto& c : cases)
    {
        // Every case closes the root with one p element setting fend to 50, which must read back
        // whatever the envelopes do.
        const auto file = writeFile ("case.xml", juce::String (c.root) + "<p id=\"fend\" v=\"50\"/></OSTK>");
        const auto read = readUserPresetFile (file, {});
        ASSERT_TRUE (read.has_value()) << c.root;
        EXPECT_EQ (read->ampEnvelope, c.expected) << c.root;
        EXPECT_EQ (read->pitchEnvelope, c.expectedPitch) << c.root;
        EXPECT_EQ (read->values[ParamIndex::fend], 50.0f) << c.root;
    }
}

TEST (UserPresetEnvelope, SavingKeepsOrDropsTheEnvelopeAndOtherInstancesListIt)
{
    // Both managers load the same folder before anything is saved, so other has to look again to
    // see the save.
    PresetManager saver;
    saver.loadUserPresets ({});
    PresetManager other;
    other.loadUserPresets ({});

    const auto index = saver.saveUserPreset ("Matched", {}, matched, sweep);
    EXPECT_EQ (saver.getPreset (index).ampEnvelope, matched);
    EXPECT_EQ (saver.getPreset (index).pitchEnvelope, sweep);

    PresetManager fresh;
    fresh.loadUserPresets ({});
    // fresh is built after the save, so it reads the envelopes back from the file on disk.
    EXPECT_EQ (fresh.getPreset (fresh.findPresetIndex ("Matched")).ampEnvelope, matched);
    EXPECT_EQ (fresh.getPreset (fresh.findPresetIndex ("Matched")).pitchEnvelope, sweep);
    other.refreshUserPresets();
    EXPECT_EQ (other.getPreset (other.findPresetIndex ("Matched")).ampEnvelope, matched);
    EXPECT_EQ (other.getPreset (other.findPresetIndex ("Matched")).pitchEnvelope, sweep);

    // Saved again without one (the old call), the preset carries none any more, here and in
    // the instances that look again.
    EXPECT_EQ (saver.saveUserPreset ("Matched", {}), index);
    EXPECT_TRUE (saver.getPreset (index).ampEnvelope.isEmpty());
    EXPECT_TRUE (saver.getPreset (index).pitchEnvelope.isEmpty());
    other.refreshUserPresets();
    EXPECT_TRUE (other.getPreset (other.findPresetIndex ("Matched")).ampEnvelope.isEmpty());
    EXPECT_TRUE (other.getPreset (other.findPresetIndex ("Matched")).pitchEnvelope.isEmpty());
    // Stops one short of the end; the entries before the last are the ones the message calls
    // factory presets.
    for (int i = 0; i < fresh.getNumPresets() - 1; ++i)
    {
        EXPECT_TRUE (fresh.getPreset (i).ampEnvelope.isEmpty()) << "factory presets carry none";
        EXPECT_TRUE (fresh.getPreset (i).pitchEnvelope.isEmpty()) << "factory presets carry none";
    }
}
