/*
 * Tests how choosing, stepping, the host's program change, saving, adopting a match and saving and
 * restoring state treat the amplitude and pitch envelopes, and the flags that say whether each one
 * came from a preset. The fixture writes three user preset files before its processor is built, so
 * the processor's preset list holds them. Several tests run a table of steps in order, each
 * starting from the state the previous step left behind, and after each step they check the
 * envelope and its flag. Helpers read a saved preset's file text and the XML inside a state block.
 */
#include <gtest/gtest.h>

#include "EnvelopeLists.h"

#include "KickTestHelpers.h"
#include "plugin/KickProcessor.h"
#include "presets/EnvelopeText.h"
#include "presets/UserPresetFiles.h"

#include <functional>
#include <vector>

// A matched kick's preset carries its amplitude envelope, and the pitch envelope of its sweep:
// choosing the preset sets them, and they go with the preset when another is chosen, while
// envelopes the user drew stay as they always have (the pitch points only through stepping:
// choosing a preset has always cleared them). Each test has a temporary home of its own.
namespace
{
// At four decimals, as files and states hold them.
const auto matched = envelopeList ({ { 0.0f, 1.0f }, { 0.5f, 0.75f }, { 1.0f, 0.25f } });
const auto drawn = envelopeList ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
const auto sweep = envelopeList ({ { 0.0f, 0.75f }, { 0.5f, 0.375f }, { 0.9375f, 0.0625f } });
// A single drawn pitch point, kept apart from `drawn` so the two envelopes cannot be mistaken for
// each other.
const auto drawnPitch = envelopeList ({ { 0.25f, 0.6f } });

juce::String fileText (const juce::String& name)
{
    // JUCE gives an empty string for a file it cannot read, so a missing preset makes the
    // `contains` checks below fail.
    return getUserPresetFolder().getChildFile (name + ".xml").loadFileAsString();
}

// A user preset "Matched" that carries an amplitude envelope, "Plain" that carries none and
// "Swept" that carries only a pitch envelope; listed in that order.
bool writePresetFiles()
{
    const auto folder = getUserPresetFolder();
    // The `&&` chain stops at the first failed write and returns false, which the tests catch
    // through `written`. Each preset also sets "fend" to its own value.
    return folder.createDirectory() &&
           folder.getChildFile ("Matched.xml")
               .replaceWithText ("<OSTK name=\"Matched\" ampEnv=\"" + envelopeToText (matched) +
                                 "\"><p id=\"fend\" v=\"47\"/></OSTK>") &&
           folder.getChildFile ("Plain.xml")
               .replaceWithText ("<OSTK name=\"Plain\"><p id=\"fend\" v=\"52\"/></OSTK>") &&
           folder.getChildFile ("Swept.xml")
               .replaceWithText ("<OSTK name=\"Swept\" pitchEnv=\"" + envelopeToText (sweep) +
                                 "\"><p id=\"fend\" v=\"44\"/></OSTK>");
}

struct PresetEnvelope : testing::Test
{
    int indexOf (const juce::String& name) const
    {
        // Gives a negative index when no preset has the name, which the tests check for before
        // using it.
        return processor.getPresetSession().getPresetManager().findPresetIndex (name);
    }

    PresetSession& session() { return processor.getPresetSession(); }
    SoundLayers& layers() { return processor.getLayers(); }

    // Members are built in the order they are declared, so the files exist before the processor
    // scans the folder; declaring `processor` first would leave the presets unlisted.
    const bool written = writePresetFiles(); // before the processor lists the folder
    KickProcessor processor;
};

juce::MemoryBlock stateOf (KickProcessor& processor)
{
    juce::MemoryBlock block;
    // The block is framed by JUCE's binary XML format around the XML text.
    processor.getStateInformation (block);
    return block;
}

// The XML inside the block's framing.
juce::String textOf (const juce::MemoryBlock& block)
{
    // The framing is an 8-byte header and a trailing zero byte, so 9 bytes of the size are not
    // text.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (block.getSize()) - 9);
}
} // namespace

TEST_F (PresetEnvelope, ChoosingPresetsSetsDropsOrKeepsTheEnvelope)
{
    // Without the files every later step would compare against presets that are not there.
    ASSERT_TRUE (written);
    ASSERT_GE (indexOf ("Matched"), 0);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::Array<EnvelopePoint> envelope;
        bool fromPreset;
    };
    // The order matters: each step's expected envelope depends on where the one before left the
    // preset and the flag.
    const std::vector<Step> steps {
        { "a drawn envelope", [&] { layers().setAmpEnvelope (drawn); }, drawn, false },
        { "then a factory preset keeps it", [&] { session().selectPreset (5); }, drawn, false },
        { "then a user preset without one keeps it", [&] { session().selectPreset (indexOf ("Plain")); }, drawn,
          false },
        { "a preset with one replaces it", [&] { session().selectPreset (indexOf ("Matched")); }, matched, true },
        { "then a factory preset drops it", [&] { session().selectPreset (3); }, {}, false },
        { "stepping onto the preset sets it",
          [&]
          {
              // Selecting "Plain" first makes the step back one in the user list land on
              // "Matched", which comes just before it.
              session().selectPreset (indexOf ("Plain"));
              session().stepPreset (-1, userCategory);
          },
          matched, true },
        { "the host's program change too",
          [&]
          {
              // Going to "Plain" first makes the change to "Matched" a real change of program.
              processor.setCurrentProgram (indexOf ("Plain"));
              processor.setCurrentProgram (indexOf ("Matched"));
          },
          matched, true },
        { "then a user preset without one drops it", [&] { session().applyPreset (indexOf ("Plain")); }, {}, false },
        { "an edit makes it the user's",
          [&]
          {
              // Choosing "Matched" makes its envelope the preset's, then drawing over it turns it
              // into the user's.
              session().selectPreset (indexOf ("Matched"));
              layers().setAmpEnvelope (drawn);
          },
          drawn, false },
        { "so that a factory preset keeps it", [&] { session().selectPreset (7); }, drawn, false },
    };

    for (const auto& step : steps)
    {
        step.act();
        // Each failure message names the step, since a step's result depends on every step before
        // it.
        EXPECT_EQ (layers().getAmpEnvelope(), step.envelope) << step.what;
        EXPECT_EQ (layers().isAmpEnvelopeFromPreset(), step.fromPreset) << step.what;
    }
}

TEST_F (PresetEnvelope, SavingStoresTheEnvelopeOnlyWhenItBelongsToAPreset)
{
    // A new name makes the save write a new file, which must carry the preset's envelope as an
    // attribute.
    session().selectPreset (indexOf ("Matched"));
    session().setPendingPresetName ("Matched Again");
    session().saveCurrentAsUserPreset();
    EXPECT_TRUE (fileText ("Matched Again").contains ("ampEnv=\"" + envelopeToText (matched) + "\""));
    EXPECT_TRUE (layers().isAmpEnvelopeFromPreset()) << "it is the new preset's own";

    // Re-saving the matched preset keeps its envelope.
    session().selectPreset (indexOf ("Matched"));
    // Saving with no new pending name overwrites "Matched.xml" in place.
    session().saveCurrentAsUserPreset();
    EXPECT_EQ (readUserPresetFile (getUserPresetFolder().getChildFile ("Matched.xml"), {})->ampEnvelope, matched);

    // An edit of a preset's envelope stays that preset's.
    layers().setAmpEnvelope (drawn);
    // The preset still owns its edited envelope, so the save stores the drawn points in that
    // preset.
    session().saveCurrentAsUserPreset();
    EXPECT_EQ (readUserPresetFile (getUserPresetFolder().getChildFile ("Matched.xml"), {})->ampEnvelope, drawn);
    EXPECT_TRUE (layers().isAmpEnvelopeFromPreset());

    // An envelope drawn over a preset without one is not part of a preset, as before.
    session().selectPreset (0);
    layers().setAmpEnvelope (drawn);
    session().setPendingPresetName ("Drawn");
    session().saveCurrentAsUserPreset();
    EXPECT_FALSE (fileText ("Drawn").contains ("ampEnv"));
    EXPECT_EQ (layers().getAmpEnvelope(), drawn);
}

TEST_F (PresetEnvelope, AnAdoptedMatchSavesAndSetsItsEnvelopeEvenWhenEmpty)
{
    layers().setAmpEnvelope (drawn);
    // The current values are copied and "fend" is changed so the adopted preset differs from the
    // one in use.
    PresetValues values = session().readPresetValues();
    values[ParamIndex::fend] = 61.0f;

    // Adopting with an envelope creates the user preset, selects it as the current program and
    // writes its file, all in one call.
    const auto index = session().adoptAsNewUserPreset ("Fitted", values, matched);
    EXPECT_EQ (processor.getCurrentProgram(), index);
    EXPECT_EQ (layers().getAmpEnvelope(), matched);
    EXPECT_TRUE (layers().isAmpEnvelopeFromPreset());
    EXPECT_EQ (session().getPresetManager().getPreset (index).ampEnvelope, matched);
    EXPECT_TRUE (fileText ("Fitted").contains ("ampEnv=\"" + envelopeToText (matched) + "\""));

    // A match without an envelope still replaces a drawn one: the sound must be the match.
    layers().setAmpEnvelope (drawn);
    // With no envelope given, the drawn one is cleared even though nothing replaces it.
    const auto flat = session().adoptAsNewUserPreset ("Flat", values);
    EXPECT_TRUE (layers().getAmpEnvelope().isEmpty());
    EXPECT_FALSE (layers().isAmpEnvelopeFromPreset());
    EXPECT_TRUE (session().getPresetManager().getPreset (flat).ampEnvelope.isEmpty());
    EXPECT_FALSE (fileText ("Flat").contains ("ampEnv"));
}

TEST_F (PresetEnvelope, TheStateKeepsWhereTheEnvelopeCameFrom)
{
    session().selectPreset (indexOf ("Matched"));
    const auto fromPreset = stateOf (processor);
    // The state records the flag as an attribute, so a restore can tell a preset's envelope from a
    // drawn one.
    EXPECT_TRUE (textOf (fromPreset).contains ("ampEnvFromPreset=\"1\""));

    KickProcessor restored;
    restored.setStateInformation (fromPreset.getData(), static_cast<int> (fromPreset.getSize()));
    EXPECT_EQ (restored.getLayers().getAmpEnvelope(), matched);
    EXPECT_TRUE (restored.getLayers().isAmpEnvelopeFromPreset());
    // Factory preset 2 carries no envelope, so the restored preset's envelope goes with it.
    restored.getPresetSession().selectPreset (2);
    EXPECT_TRUE (restored.getLayers().getAmpEnvelope().isEmpty()) << "it went with its preset";

    // A drawn envelope writes no flag; a state without it (as every older one) restores the
    // envelope as the user's, which a preset leaves in place.
    layers().setAmpEnvelope (drawn);
    const auto drawnState = stateOf (processor);
    EXPECT_FALSE (textOf (drawnState).contains ("ampEnvFromPreset"));
    // The restoring processor first holds a preset envelope, so the restore must clear the flag
    // rather than leave it set.
    restored.getLayers().setPresetAmpEnvelope (matched);
    restored.setStateInformation (drawnState.getData(), static_cast<int> (drawnState.getSize()));
    EXPECT_EQ (restored.getLayers().getAmpEnvelope(), drawn);
    EXPECT_FALSE (restored.getLayers().isAmpEnvelopeFromPreset());
    // The envelope restored as the user's survives a change of preset.
    restored.getPresetSession().selectPreset (2);
    EXPECT_EQ (restored.getLayers().getAmpEnvelope(), drawn);
}

TEST_F (PresetEnvelope, ChoosingAndSteppingPresetsSetDropOrKeepThePitchEnvelope)
{
    ASSERT_TRUE (written);
    ASSERT_GE (indexOf ("Swept"), 0);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::Array<EnvelopePoint> envelope;
        bool fromPreset;
    };
    // Steps stay within the user presets ("Matched", "Plain", "Swept"); stepping back from "Swept"
    // lands on "Plain", and the third `step (-1)` below goes from "Matched" round to "Swept".
    const auto step = [&] (int delta) { session().stepPreset (delta, userCategory); };
    const std::vector<Step> steps {
        { "choosing a preset with one sets it", [&] { session().selectPreset (indexOf ("Swept")); }, sweep, true },
        { "stepping to a preset without one drops it", [&] { step (-1); }, {}, false },
        { "stepping onto the preset sets it again", [&] { step (+1); }, sweep, true },
        { "choosing a preset without one drops it", [&] { session().selectPreset (indexOf ("Plain")); }, {}, false },
        { "drawn points", [&] { layers().setPitchEnvelope (drawnPitch); }, drawnPitch, false },
        { "stay through a step to a preset without one", [&] { step (-1); }, drawnPitch, false },
        { "a preset with one replaces them", [&] { step (-1); }, sweep, true },
        { "an edit makes it the user's", [&] { layers().setPitchEnvelope (drawnPitch); }, drawnPitch, false },
        { "so that stepping keeps it", [&] { step (-1); }, drawnPitch, false },
        { "the host's program change sets it", [&] { processor.setCurrentProgram (indexOf ("Swept")); }, sweep, true },
        { "a factory preset drops it", [&] { session().selectPreset (3); }, {}, false },
        { "stepping between factory presets leaves drawn points alone",
          [&]
          {
              // Factory preset 3 has just dropped the envelope, so these points are the user's
              // before the step.
              layers().setPitchEnvelope (drawnPitch);
              // Passes -1 as the category where the other steps pass `userCategory`.
              session().stepPreset (+1, -1);
          },
          drawnPitch, false },
    };

    for (const auto& s : steps)
    {
        s.act();
        EXPECT_EQ (layers().getPitchEnvelope(), s.envelope) << s.what;
        // The failure message names the step, since each result depends on the steps before it.
        EXPECT_EQ (layers().isPitchEnvelopeFromPreset(), s.fromPreset) << s.what;
        // The pitch envelope is its own: the amplitude envelope only follows "Matched".
        EXPECT_EQ (layers().isAmpEnvelopeFromPreset(),
                   session().getPresetManager().getCurrentIndex() == indexOf ("Matched"))
            << s.what;
    }
}

TEST_F (PresetEnvelope, SavingStoresThePitchEnvelopeOnlyWhenItBelongsToAPreset)
{
    // Reads the saved file back through the preset reader and takes its pitch envelope.
    const auto savedPitch = [] (const juce::String& name)
    { return readUserPresetFile (getUserPresetFolder().getChildFile (name + ".xml"), {})->pitchEnvelope; };

    session().selectPreset (indexOf ("Swept"));
    session().setPendingPresetName ("Swept Again");
    session().saveCurrentAsUserPreset();
    EXPECT_EQ (savedPitch ("Swept Again"), sweep);
    // "Swept" carries no amplitude envelope, so its copy writes none.
    EXPECT_FALSE (fileText ("Swept Again").contains ("ampEnv"));
    EXPECT_TRUE (layers().isPitchEnvelopeFromPreset()) << "it is the new preset's own";

    // An edit of a preset's pitch envelope stays that preset's.
    session().selectPreset (indexOf ("Swept"));
    layers().setPitchEnvelope (drawnPitch);
    session().saveCurrentAsUserPreset();
    EXPECT_EQ (savedPitch ("Swept"), drawnPitch);
    EXPECT_TRUE (layers().isPitchEnvelopeFromPreset());

    // Points drawn over a preset without one are not part of a preset, as before, and stay
    // the user's.
    session().selectPreset (indexOf ("Matched"));
    layers().setPitchEnvelope (drawnPitch);
    session().setPendingPresetName ("Drawn");
    session().saveCurrentAsUserPreset();
    EXPECT_FALSE (fileText ("Drawn").contains ("pitchEnv"));
    EXPECT_TRUE (fileText ("Drawn").contains ("ampEnv")) << "the amplitude envelope keeps its own rule";
    EXPECT_EQ (layers().getPitchEnvelope(), drawnPitch);
    EXPECT_FALSE (layers().isPitchEnvelopeFromPreset());
}

TEST_F (PresetEnvelope, AnAdoptedMatchSavesAndSetsItsPitchEnvelopeEvenWhenEmpty)
{
    layers().setPitchEnvelope (drawnPitch);
    PresetValues values = session().readPresetValues();
    values[ParamIndex::fend] = 61.0f;

    // Both envelopes are passed, so the adopted preset sets and owns the amplitude and the pitch
    // envelope.
    const auto index = session().adoptAsNewUserPreset ("Fitted", values, matched, sweep);
    EXPECT_EQ (processor.getCurrentProgram(), index);
    EXPECT_EQ (layers().getPitchEnvelope(), sweep);
    EXPECT_TRUE (layers().isPitchEnvelopeFromPreset());
    EXPECT_EQ (layers().getAmpEnvelope(), matched);
    EXPECT_EQ (session().getPresetManager().getPreset (index).pitchEnvelope, sweep);
    EXPECT_TRUE (fileText ("Fitted").contains ("pitchEnv=\"" + envelopeToText (sweep) + "\""));

    // A match without one still replaces drawn points: the sound must be the match.
    layers().setPitchEnvelope (drawnPitch);
    // Only an amplitude envelope is given, so the drawn pitch points are cleared and not saved.
    const auto flat = session().adoptAsNewUserPreset ("Flat", values, matched);
    EXPECT_TRUE (layers().getPitchEnvelope().isEmpty());
    EXPECT_FALSE (layers().isPitchEnvelopeFromPreset());
    EXPECT_TRUE (session().getPresetManager().getPreset (flat).pitchEnvelope.isEmpty());
    EXPECT_FALSE (fileText ("Flat").contains ("pitchEnv"));
}

TEST_F (PresetEnvelope, TheStateKeepsWhereThePitchEnvelopeCameFrom)
{
    session().selectPreset (indexOf ("Swept"));
    const auto fromPreset = stateOf (processor);
    EXPECT_TRUE (textOf (fromPreset).contains ("pitchEnvFromPreset=\"1\""));
    // "Swept" carries no amplitude envelope, so only the pitch flag is written.
    EXPECT_FALSE (textOf (fromPreset).contains ("ampEnvFromPreset"));

    KickProcessor restored;
    restored.setStateInformation (fromPreset.getData(), static_cast<int> (fromPreset.getSize()));
    EXPECT_EQ (restored.getLayers().getPitchEnvelope(), sweep);
    EXPECT_TRUE (restored.getLayers().isPitchEnvelopeFromPreset());
    // Stepping back from "Swept" lands on "Plain", which has no pitch envelope.
    restored.getPresetSession().stepPreset (-1, userCategory);
    EXPECT_TRUE (restored.getLayers().getPitchEnvelope().isEmpty()) << "it went with its preset";

    // Drawn points write no flag; a state without it (as every older one) restores them as the
    // user's, which stepping leaves in place.
    layers().setPitchEnvelope (drawnPitch);
    const auto drawnState = stateOf (processor);
    EXPECT_FALSE (textOf (drawnState).contains ("pitchEnvFromPreset"));
    // The restoring processor first holds a preset pitch envelope, so the restore must clear its
    // flag.
    restored.getLayers().setPresetPitchEnvelope (sweep);
    restored.setStateInformation (drawnState.getData(), static_cast<int> (drawnState.getSize()));
    EXPECT_EQ (restored.getLayers().getPitchEnvelope(), drawnPitch);
    EXPECT_FALSE (restored.getLayers().isPitchEnvelopeFromPreset());
    // The restored drawn points are the user's, so stepping leaves them as they are.
    restored.getPresetSession().stepPreset (-1, userCategory);
    EXPECT_EQ (restored.getLayers().getPitchEnvelope(), drawnPitch);
}
