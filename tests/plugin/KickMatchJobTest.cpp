/*
 * Drives KickMatchJob, the processor's match of an audio file, through start followed by finish,
 * cancel or the message loop. A successful match becomes a new user preset named after the file:
 * it is saved in the temporary home's preset folder and selected. The match clears the loaded kick
 * sample and tells the host each changed parameter inside a gesture of its own. A silent, tonal,
 * kickless, unreadable or missing file leaves the sound, the presets, the kick sample and the host
 * untouched, as Untouched checks. The report's number counts the reports given, and a cancel adds
 * none.
 */
#include <gtest/gtest.h>

#include "KickTestHelpers.h"
#include "MatchReferenceKicks.h"
#include "RecordedReferences.h"
#include "MessagePump.h"
#include "SampleFiles.h"
#include "TemporaryHome.h"
#include "engine/EqualsExactly.h"
#include "matching/KickCheckText.h"
#include "files/SampleLoading.h"
#include "files/TopBank.h"
#include "plugin/KickProcessor.h"
#include "presets/MatchedPresetValues.h"
#include "presets/UserPresetFiles.h"

#include <set>

namespace
{
// What a host hears of parameter changes, and whether each came inside a gesture.
struct GestureRecorder : juce::AudioProcessorListener
{
    // Counts every change, and separately those whose index has no open gesture; the tests expect
    // that second count to stay zero.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++changes;
        if (open.count (index) == 0)
            ++changesOutsideGestures;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Flags a gesture begun on an index already open, and logs each index so that a repeated
    // gesture shows up as a duplicate in gestures.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        EXPECT_EQ (open.count (index), 0u) << "a gesture begun twice";
        open.insert (index);
        gestures.push_back (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        // erase returns 1 only when the index was open.
        EXPECT_EQ (open.erase (index), 1u) << "a gesture ended that never began";
    }

    std::set<int> open;
    std::vector<int> gestures;
    int changes = 0, changesOutsideGestures = 0;
};

KickParams thumpSettings()
{
    // The reference sound that renderOwn turns into audio for most tests; the slow test expects
    // the match to bring fend back near its 50.
    KickParams p;
    p[ParamIndex::fstart] = 900.0f;
    p[ParamIndex::fend] = 50.0f;
    p[ParamIndex::tsweep] = 60.0f;
    p[ParamIndex::tdecay] = 300.0f;
    return p;
}

// A match that ends in a second or two; the default settings take far longer.
kickmatch::MatchSettings quickMatch()
{
    kickmatch::MatchSettings settings;
    // 300 evaluations, which is also what the direct match in the first test uses, so both
    // searches are the same.
    settings.evaluations = 300;
    return settings;
}

struct KickMatchJobTest : testing::Test
{
    KickMatchJobTest()
    {
        // A 0.1 s, 60 Hz kick sample loaded before each test, so a test can see a match remove it
        // and Untouched can see a failed one keep it.
        samplefiles::write (folder.file ("loaded.wav"), 44100.0, 1, 4410, samplefiles::decayingSine (60.0, 44100.0));
        processor.getLayers().loadKickSample (folder.file ("loaded.wav"));
    }

    juce::File writeKick (const juce::String& fileName) const
    {
        return writeSignal (fileName, matchreferences::renderOwn (thumpSettings()));
    }

    juce::File writeSignal (const juce::String& fileName, const matchreferences::Signal& signal) const
    {
        const auto file = folder.file (fileName);
        // Mono at matchreferences::sampleRate; the callback returns sample i of the signal
        // whatever the channel.
        samplefiles::write (file, matchreferences::sampleRate, 1, static_cast<int> (signal.size()),
                            [&signal] (int, int i) { return signal[static_cast<size_t> (i)]; });
        return file;
    }

    PresetValues currentValues() { return processor.getPresetSession().readPresetValues(); }
    PresetManager& presets() { return processor.getPresetSession().getPresetManager(); }

    // home is declared first, so it is built before the processor and destroyed after it.
    TemporaryHome home;
    samplefiles::TempFolder folder;
    KickProcessor processor;
    // Bound once processor is built, since members are built in declaration order.
    KickMatchJob& job = processor.getKickMatch();
};

// Nothing of the sound or the presets changed, and the host heard nothing.
struct Untouched
{
    // test is declared first, so the snapshots below read the state before this body adds the
    // listener. The destructor removes the listener again.
    explicit Untouched (KickMatchJobTest& t) : test (t) { test.processor.addListener (&host); }
    ~Untouched() { test.processor.removeListener (&host); }

    void check() const
    {
        EXPECT_EQ (test.currentValues(), values);
        EXPECT_EQ (test.presets().getNumPresets(), presetCount);
        EXPECT_EQ (test.presets().getCurrentIndex(), currentIndex);
        EXPECT_TRUE (test.processor.getLayers().hasKickSample());
        EXPECT_EQ (host.changes, 0);
        EXPECT_FALSE (test.job.isRunning());
        // The preset folder must not exist at all: a failed match writes no file.
        EXPECT_FALSE (test.home.presetFolder().exists());
    }

    KickMatchJobTest& test;
    const PresetValues values = test.currentValues();
    const int presetCount = test.presets().getNumPresets();
    const int currentIndex = test.presets().getCurrentIndex();
    GestureRecorder host;
};
} // namespace

TEST_F (KickMatchJobTest, AMatchBecomesTheSoundAsANewSelectedUserPresetThatAHostCanUndo)
{
    const auto file = writeKick ("Thump.wav");
    kicktest::setValue (processor, "drive", 0.4f);
    // Drawn by the user: the match replaces them.
    processor.getLayers().setAmpEnvelope (
        juce::Array<EnvelopePoint> { EnvelopePoint { 0.0f, 0.5f }, EnvelopePoint { 1.0f, 0.5f } });
    processor.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> { EnvelopePoint { 0.3f, 0.6f } });
    // Taken after drive and the envelopes were changed, so the gesture count below compares
    // against these values.
    const auto before = currentValues();
    GestureRecorder host;
    processor.addListener (&host);

    job.start (file, quickMatch());
    EXPECT_TRUE (job.isRunning());
    // After finish the result is already applied, with no message loop pumped.
    job.finish();
    processor.removeListener (&host);

    EXPECT_FALSE (job.isRunning());
    const int index = presets().findPresetIndex ("Thump");
    // User presets come after the factory ones in the index order.
    ASSERT_GE (index, numFactoryPresets);
    const auto& preset = presets().getPreset (index);
    EXPECT_EQ (preset.category, userCategory);
    EXPECT_EQ (presets().getCurrentIndex(), index);
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), "Thump");
    EXPECT_TRUE (home.presetFolder().getChildFile ("Thump.xml").existsAsFile());
    EXPECT_FALSE (processor.getLayers().hasKickSample());

    // The sound is the preset's, and every parameter it changed was told in a gesture of its
    // own; the ones it left alone were not touched.
    const auto after = currentValues();
    int changed = 0;
    for (int i = 0; i < numSoundParameters; ++i)
    {
        const auto v = static_cast<size_t> (i);
        // Relative tolerance of 1e-5, with an absolute floor of 1e-6 for values near zero.
        EXPECT_NEAR (after[v], preset.values[v], std::abs (preset.values[v]) * 1.0e-5f + 1.0e-6f) << parameterId (i);
        if (! equalsExactly (after[v], before[v]))
            ++changed;
    }
    EXPECT_GT (changed, 3);
    // One gesture per changed parameter and none twice; unchanged parameters get no gesture.
    EXPECT_EQ (static_cast<int> (host.gestures.size()), changed);
    EXPECT_EQ (std::set<int> (host.gestures.begin(), host.gestures.end()).size(), host.gestures.size());
    EXPECT_TRUE (host.open.empty());
    EXPECT_EQ (host.changesOutsideGestures, 0);

    EXPECT_EQ (job.getReport().number, 1);
    EXPECT_TRUE (job.getReport().text.startsWith ("Matched: ") || job.getReport().text.startsWith ("Rough match: "))
        << job.getReport().text;

    // The same match as the renderer's, which offers the search the bank's tops as well.
    const auto read = loadSampleFile (processor.getLayers().getFormatManager(), file);
    ASSERT_NE (read, nullptr);
    // The job's result must equal a direct matchKick on the decoded file, with the whole top bank
    // and the same 300 evaluations, value for value.
    auto settings = quickMatch();
    settings.topSamples = loadWholeTopBank();
    const auto direct = kickmatch::matchKick (read->buffer.getReadPointer (0), read->buffer.getNumSamples(),
                                              read->sampleRate, settings);
    EXPECT_EQ (presetValuesFor (direct.params), preset.values);
    // The envelopes it fitted, if any, are the preset's and the sound's.
    EXPECT_EQ (preset.ampEnvelope, presetEnvelopeFor (direct.ampEnvelope));
    EXPECT_EQ (processor.getLayers().getAmpEnvelope(), preset.ampEnvelope);
    // An envelope is marked as coming from the preset only when the match fitted one.
    EXPECT_EQ (processor.getLayers().isAmpEnvelopeFromPreset(), ! preset.ampEnvelope.isEmpty());
    EXPECT_EQ (preset.pitchEnvelope, presetEnvelopeFor (direct.pitchEnvelope));
    EXPECT_EQ (processor.getLayers().getPitchEnvelope(), preset.pitchEnvelope);
    EXPECT_EQ (processor.getLayers().isPitchEnvelopeFromPreset(), ! preset.pitchEnvelope.isEmpty());
    EXPECT_EQ (readUserPresetFile (home.presetFolder().getChildFile ("Thump.xml"), {})->pitchEnvelope,
               preset.pitchEnvelope);
}

TEST_F (KickMatchJobTest, ATakenNameGetsTheNextFreeNumberAndNoPresetIsOverwritten)
{
    // A factory name that is a file name as it stands.
    int factory = 0;
    // The first factory preset whose name is already a legal file name, so its user preset file
    // would carry exactly that name.
    while (juce::File::createLegalFileName (presets().getPresetName (factory)) != presets().getPresetName (factory))
        ++factory;
    const auto factoryName = presets().getPresetName (factory);
    presets().saveUserPreset ("Listed", currentValues());
    // Saved by another instance after this one started.
    writeUserPresetFile ({ "Elsewhere", userCategory, currentValues() },
                         home.presetFolder().getChildFile ("Elsewhere.xml"));

    // Each name is taken in a different way. The match must save under the name with " 2" added
    // and leave the existing file's text unchanged.
    for (const auto& [name, expected] : std::initializer_list<std::pair<juce::String, juce::String>> {
             { factoryName, factoryName + " 2" }, { "Listed", "Listed 2" }, { "Elsewhere", "Elsewhere 2" } })
    {
        const auto listedFile = home.presetFolder().getChildFile (userPresetFileName (name));
        const auto listedText = listedFile.loadFileAsString();

        job.start (writeKick (name + ".wav"), quickMatch());
        job.finish();

        const int index = presets().findPresetIndex (expected);
        EXPECT_GE (index, numFactoryPresets) << expected;
        EXPECT_EQ (presets().getCurrentIndex(), index) << expected;
        EXPECT_TRUE (home.presetFolder().getChildFile (userPresetFileName (expected)).existsAsFile()) << expected;
        EXPECT_EQ (listedFile.loadFileAsString(), listedText) << name;
    }
    // Both were saved with the same values before any match, so equal values show that neither was
    // overwritten.
    EXPECT_EQ (presets().getPreset (presets().findPresetIndex ("Listed")).values,
               presets().getPreset (presets().findPresetIndex ("Elsewhere")).values);
}

TEST_F (KickMatchJobTest, AFileWithNoKickChangesNothingAndSaysWhy)
{
    struct Case
    {
        const char* name;
        matchreferences::Signal audio;
        juce::String report;
    };
    using namespace matchreferences;
    // One second of silence, a steady 60 Hz tone and a hi-hat each fail a different kick check,
    // and the report names that check after "No kick: ".
    const Case cases[] {
        { "silence.wav", Signal (44100, 0.0f), "No kick: " + kickmatch::describeCheck (kickmatch::KickCheck::silent) },
        { "tone.wav", tone (60.0, 1.0), "No kick: " + kickmatch::describeCheck (kickmatch::KickCheck::steadyTone) },
        { "hi-hat.wav", hiHat (0.3, 40.0), "No kick: " + kickmatch::describeCheck (kickmatch::KickCheck::noLowEnd) },
    };

    int reports = 0;
    for (const auto& c : cases)
    {
        writeSignal (c.name, c.audio);
        Untouched untouched (*this);
        job.start (folder.file (c.name), quickMatch());
        job.finish();
        untouched.check();
        EXPECT_EQ (job.getReport().text, c.report) << c.name;
        // Each failed match still gives a report, numbered 1, 2 and 3 in turn.
        EXPECT_EQ (job.getReport().number, ++reports);
    }

    // Not audio at all, or gone before the match began.
    folder.file ("notes.wav").replaceWithText ("not a sound");
    // Text saved as .wav and a file never written both fail before any match; their report numbers
    // are not checked.
    for (const auto* name : { "notes.wav", "missing.wav" })
    {
        Untouched untouched (*this);
        job.start (folder.file (name), quickMatch());
        job.finish();
        untouched.check();
        EXPECT_EQ (job.getReport().text, juce::String ("Cannot read ") + name);
    }
}

TEST_F (KickMatchJobTest, AFileOfSeveralHitsIsMatchedOnItsFirstAndTheScreenSaysSo)
{
    const auto hit = matchreferences::renderOwn (thumpSettings());
    // Two copies of the same hit, the second 0.4 s after the first; the preset takes the file's
    // name, "loop".
    job.start (writeSignal ("loop.wav", matchreferences::withHitAfter (hit, hit, 0.4)), quickMatch());
    job.finish();
    EXPECT_TRUE (job.getReport().text.startsWith ("Matched the first hit: ")) << job.getReport().text;
    EXPECT_EQ (presets().getCurrentIndex(), presets().findPresetIndex ("loop"));
}

TEST_F (KickMatchJobTest, ACancelledMatchChangesNothing)
{
    const auto file = writeKick ("Thump.wav");
    Untouched untouched (*this);

    // Default settings, so the match runs long enough to be cancelled once progress shows.
    job.start (file);
    while (job.getProgress() <= 0.0f)
        juce::Thread::sleep (1);
    job.cancel();
    // Pumping delivers anything the worker posted, so a late result would show in the checks
    // below; the report number must stay 0.
    messagepump::pumpPendingMessages();

    untouched.check();
    EXPECT_EQ (job.getReport().number, 0);
}

TEST_F (KickMatchJobTest, ANewMatchReplacesTheOneRunningAndEndsThroughTheMessageLoop)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "under Wine, the tests' own message pump never sees JUCE's posted messages";
#endif
    job.start (writeKick ("First.wav"));
    // The second start replaces the first before it ends: only the second match gives a preset,
    // and only one report is given.
    job.start (writeKick ("Second.wav"), quickMatch());
    // The result arrives through the message loop rather than finish, so the loop is pumped until
    // the job stops or the limit passes.
    ASSERT_TRUE (messagepump::pumpUntil ([this] { return ! job.isRunning(); }, 60000));

    EXPECT_LT (presets().findPresetIndex ("First"), 0);
    EXPECT_EQ (presets().getCurrentIndex(), presets().findPresetIndex ("Second"));
    EXPECT_EQ (job.getReport().number, 1);
}

// A whole match on the default settings: seconds, so it runs with the slow tests.
using KickMatchJobSlow = KickMatchJobTest;

TEST_F (KickMatchJobSlow, TheDefaultSettingsFindAnOwnKickClosely)
{
    job.start (writeKick ("Own.wav"));
    job.finish();

    EXPECT_EQ (presets().getCurrentIndex(), presets().findPresetIndex ("Own"));
    EXPECT_TRUE (job.getReport().text.startsWith ("Matched: ")) << job.getReport().text;
    // thumpSettings set fend to 50, and the default match must land within 5 of it.
    EXPECT_NEAR (processor.getPlainValue (ParamIndex::fend), 50.0f, 5.0f);
}
