/*
 * Tests the factory and user preset handling of KickProcessor: how many programs there are and
 * their names, the values a program change writes and how a host sees them, range limiting of
 * applied values, and what selecting or stepping a preset drops from the current sound. The
 * LoadedProcessor fixture builds a processor that holds every piece of state a preset change may
 * drop. expectSamplesDropped then checks that each piece is gone while the amplitude envelope
 * stays. Tests read and write parameters through valueOf and setValue, and reach the preset
 * session and sound layers through the processor.
 */
#include <gtest/gtest.h>

#include "SampleFiles.h"
#include "KickEngineTestAccess.h"
#include "KickTestHelpers.h"
#include "plugin/KickProcessor.h"
#include "files/TopBank.h"

#include <numeric>

using namespace samplefiles;
using kicktest::settleTopReload;

using kicktest::setValue;
using kicktest::valueOf;

namespace
{
// Compares every sound parameter with the preset's stored value using a tolerance that grows with
// the value: for 2141 it allows about 0.0214 plus 1e-6. Values that pass through the normalised
// form of a skewed range therefore still match.
void expectParametersHold (KickProcessor& processor, const Preset& preset)
{
    for (int i = 0; i < numSoundParameters; ++i)
    {
        const auto expected = preset.values[static_cast<size_t> (i)];
        EXPECT_NEAR (valueOf (processor, parameterId (i)), expected, std::abs (expected) * 1.0e-5f + 1.0e-6f)
            << preset.name << " " << parameterId (i);
    }
}

// What a host sees of parameter changes.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changed.push_back (index);
    }
    // Changes that are not to a parameter are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        begun.push_back (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ended.push_back (index);
    }

    // Indices are kept in arrival order, one list per kind of callback, so a test can compare each
    // list with an expected sequence.
    std::vector<int> changed, begun, ended;
};

// A processor with a kick sample, a custom top, a pending name, both envelopes and an
// edited parameter, and no top reload pending: everything a preset change may drop.
struct LoadedProcessor : testing::Test
{
    // The constructor's pending top reload is settled before anything else, so it cannot replace
    // the custom top later. Then the samples, the pending name, both envelopes and an edited
    // fstart are set, and the last check confirms that no reload is left waiting.
    LoadedProcessor()
    {
        const auto kickFile = temp.file ("kick.wav");
        const auto topFile = temp.file ("top.wav");
        // The kick lasts 0.1 s, 4410 mono frames at 44.1 kHz; in the top, the first 300 of 2000
        // frames hold a 0.6 pulse.
        write (kickFile, 44100.0, 1, 4410, decayingSine (60.0, 44100.0));
        write (topFile, 44100.0, 1, 2000, [] (int, int i) { return i < 300 ? 0.6f : 0.0f; });

        // Let the constructor's top reload run first.
        settleTopReload (processor);

        EXPECT_TRUE (processor.getLayers().loadKickSample (kickFile));
        EXPECT_TRUE (processor.getLayers().loadCustomTop (topFile));
        processor.getPresetSession().setPendingPresetName ("Half Typed");
        processor.getLayers().setAmpEnvelope (
            juce::Array<EnvelopePoint> ({ EnvelopePoint { 0.0f, 1.0f }, EnvelopePoint { 0.5f, 0.2f } }));
        processor.getLayers().setPitchEnvelope (juce::Array<EnvelopePoint> ({ EnvelopePoint { 0.0f, 0.9f } }));
        // An edited value that the tests selecting unlisted indices expect to survive.
        setValue (processor, "fstart", 999.0f);
        EXPECT_FALSE (processor.getLayers().isTopReloadPending());
    }

    // Checks what every preset change clears: both sample paths, the custom top and the pending
    // name. The amplitude envelope must keep its two points. The pitch envelope is left to each
    // test, because selecting clears it and stepping keeps it.
    void expectSamplesDropped()
    {
        EXPECT_FALSE (processor.getLayers().hasKickSample());
        EXPECT_TRUE (processor.getLayers().getKickSamplePath().isEmpty());
        EXPECT_FALSE (processor.getLayers().isCustomTopActive());
        EXPECT_TRUE (processor.getLayers().getCustomTopPath().isEmpty());
        EXPECT_TRUE (processor.getPresetSession().getPendingPresetName().isEmpty());
        // The bank top that topidx selects plays from the next kick on, without a timer.
        const auto topIndex = static_cast<int> (valueOf (processor, "topidx"));
        const auto top = engineOf (processor).getTopSample();
        // topidx counts from one into the bank, so 0 means no top and, for example, topidx 52
        // plays bank entry 51.
        if (topIndex == 0)
        {
            EXPECT_EQ (top, nullptr);
        }
        else
        {
            ASSERT_NE (top, nullptr);
            EXPECT_EQ (top->name, getTopBankNames()[topIndex - 1]);
        }
        EXPECT_EQ (processor.getLayers().getAmpEnvelope().size(), 2);
    }

    TempFolder temp;
    KickProcessor processor;
};
} // namespace

TEST (Presets, NewInstanceListsTheFactoryPresetsAndStartsOnAcidCellar)
{
    KickProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 577);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Acid Cellar");
    // Names for unlisted indices clamp to the ends of the list: -1 gives the first preset and
    // 100000 gives the last, index 576 of 577.
    EXPECT_EQ (processor.getProgramName (-1), "Acid Cellar");
    EXPECT_EQ (processor.getProgramName (100000), "Purple Bass");
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), "Acid Cellar");
    // A new instance still has its first top load waiting for the timer.
    EXPECT_TRUE (processor.getLayers().isTopReloadPending());

    expectParametersHold (processor, getFactoryPresets()[0]);
    // Through the normalised value of a skewed range, within a few float steps.
    EXPECT_NEAR (valueOf (processor, "fstart"), 2141.0f, 0.001f);
    EXPECT_NEAR (valueOf (processor, "tdecay"), 153.0f, 0.0001f);
    auto& tree = processor.getParameterTree();
    EXPECT_EQ (tree.getParameter ("distmode")->getCurrentValueAsText(), "Soft Clip");
    EXPECT_EQ (tree.getParameter ("eqltype")->getCurrentValueAsText(), "Low Shelf");
    EXPECT_EQ (tree.getParameter ("eqrtype")->getCurrentValueAsText(), "High Shelf");
    // Every switch, and bypass, is expected to be off after the first preset.
    for (auto* id : { "poly", "midistop", "solokick", "solotop", "bypass" })
        EXPECT_EQ (valueOf (processor, id), 0.0f) << id;
}

TEST (Presets, ProgramChangeAppliesEveryValueAsAHostGesture)
{
    KickProcessor processor;
    HostListener host;
    processor.addListener (&host);

    processor.setCurrentProgram (7);
    processor.removeListener (&host);

    EXPECT_EQ (processor.getCurrentProgram(), 7);
    expectParametersHold (processor, getFactoryPresets()[7]);
    EXPECT_EQ (valueOf (processor, "eqltype"), 2.0f);

    std::vector<int> soundParameters (static_cast<size_t> (numSoundParameters));
    std::iota (soundParameters.begin(), soundParameters.end(), 0);
    // One gesture per sound parameter, begun, changed and ended in index order from 0 to
    // numSoundParameters - 1, the sequence that std::iota builds.
    EXPECT_EQ (host.begun, soundParameters);
    EXPECT_EQ (host.changed, soundParameters);
    EXPECT_EQ (host.ended, soundParameters);
}

TEST (Presets, AppliedValuesAreLimitedAndSnappedToTheParameterRanges)
{
    KickProcessor processor;
    auto& presets = processor.getPresetSession().getPresetManager();
    auto values = processor.getPresetSession().readPresetValues();
    // Each value lies outside its range or between its steps. fstart is limited to its 12000
    // maximum and eqlq to its 0.2 minimum. The stepped parameters round to the nearest step, 5.4
    // to 5 and 2.6 to 3, or are limited, -4 to 0.
    values[ParamIndex::fstart] = 50000.0f;
    values[ParamIndex::eqlq] = 0.01f;
    values[ParamIndex::topidx] = 5.4f;
    values[ParamIndex::distmode] = 2.6f;
    values[ParamIndex::eqrtype] = -4.0f;

    processor.getPresetSession().applyPreset (presets.saveUserPreset ("Out Of Range", values));

    EXPECT_EQ (valueOf (processor, "fstart"), 12000.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "eqlq"), 0.2f);
    EXPECT_EQ (valueOf (processor, "topidx"), 5.0f);
    EXPECT_EQ (valueOf (processor, "distmode"), 3.0f);
    EXPECT_EQ (valueOf (processor, "eqrtype"), 0.0f);
}

TEST_F (LoadedProcessor, SelectingAPresetDropsTheSamplesAndThePitchEnvelope)
{
    processor.getPresetSession().selectPreset (5);

    expectSamplesDropped();
    EXPECT_TRUE (processor.getLayers().getPitchEnvelope().isEmpty());
    // The engine's queued pitch envelope is emptied too, not only the copy held by the layers.
    EXPECT_EQ (KickEngineTestAccess::pendingPitch (engineOf (processor)).count, 0);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    expectParametersHold (processor, getFactoryPresets()[5]);
}

TEST_F (LoadedProcessor, SelectingAnIndexOutsideTheListKeepsTheParametersButStillDrops)
{
    // 577 is one past the last preset. None of these indices is listed, so program 0 and the
    // edited fstart stay, yet the samples are still dropped.
    for (int index : { 577, 100000, -1 })
    {
        processor.getPresetSession().selectPreset (index);

        expectSamplesDropped();
        EXPECT_TRUE (processor.getLayers().getPitchEnvelope().isEmpty());
        EXPECT_EQ (processor.getCurrentProgram(), 0) << index;
        EXPECT_NEAR (valueOf (processor, "fstart"), 999.0f, 0.01f) << index;
    }
}

TEST_F (LoadedProcessor, SteppingWithinTheHouseCategoryWraps)
{
    struct Case
    {
        int from, delta, expected;
    };
    // Each case applies a starting preset, steps by delta within category 0 and expects the index
    // the step lands on; stepping -1 from 0 wraps round to 72.
    const Case cases[] { { 0, +1, 2 }, { 0, -1, 72 }, { 72, +1, 1 } };

    for (const auto& c : cases)
    {
        processor.getPresetSession().applyPreset (c.from);
        EXPECT_EQ (processor.getPresetSession().stepPreset (c.delta, 0), c.expected) << c.from << " " << c.delta;
        EXPECT_EQ (processor.getCurrentProgram(), c.expected);
        expectParametersHold (processor, getFactoryPresets()[static_cast<size_t> (c.expected)]);
    }
    EXPECT_EQ (processor.getProgramName (2), "Sunset Loft");

    // Stepping keeps the pitch envelope and drops the rest.
    expectSamplesDropped();
    EXPECT_EQ (processor.getLayers().getPitchEnvelope().size(), 1);
}

TEST_F (LoadedProcessor, SteppingAnEmptyCategoryKeepsTheSoundButStillDrops)
{
    // The user category has nothing to step to here, so stepPreset returns 0 and applies no
    // values, yet the drop still happens.
    EXPECT_EQ (processor.getPresetSession().stepPreset (+1, userCategory), 0);

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_NEAR (valueOf (processor, "fstart"), 999.0f, 0.01f);
    expectSamplesDropped();
    EXPECT_EQ (processor.getLayers().getPitchEnvelope().size(), 1);
}

TEST_F (LoadedProcessor, TopLayerFollowsTheChosenPresetOnceTheTimerRuns)
{
    processor.getPresetSession().selectPreset (1); // topidx 52
    ASSERT_EQ (valueOf (processor, "topidx"), 52.0f);

    // The bank top follows topidx only after the timer has run, which settleTopReload drives.
    settleTopReload (processor);

    const auto top = engineOf (processor).getTopSample();
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->name, getTopBankNames()[51]);
    EXPECT_EQ (processor.getLayers().getTopName(), getTopBankNames()[51]);
}

TEST (Presets, ToolsFindPresetsByNameAndNameTheCategories)
{
    KickProcessor processor;
    const auto& presets = processor.getPresetSession().getPresetManager();

    EXPECT_EQ (presets.findPresetIndex ("Purple Bass"), 576);
    EXPECT_EQ (presets.findPresetIndex ("Acid Cellar"), 0);
    // Lookup is exact and case-sensitive, so the lower-case name is not found and gives -1.
    EXPECT_EQ (presets.findPresetIndex ("purple bass"), -1);
    EXPECT_EQ (presets.getPreset (433).name, "Amen Clip");
    EXPECT_EQ (PresetManager::getCategoryName (presets.getPreset (433).category), "DnB");
    EXPECT_EQ (PresetManager::getCategoryName (userCategory), "User");
    // A category number with no name gives an empty string.
    EXPECT_EQ (PresetManager::getCategoryName (9), "");
}
