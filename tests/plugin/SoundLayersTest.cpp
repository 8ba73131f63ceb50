#include <gtest/gtest.h>

#include "SampleFiles.h"
#include "files/TopBank.h"
#include "plugin/ParameterLayout.h"
#include "plugin/SoundLayers.h"

// The layers on an engine and a topidx parameter of their own, with no processor around
// them, on a clock the test moves.
namespace
{
struct NotifiedValues : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};

struct LayersAlone : testing::Test
{
    LayersAlone() { topIndex->addListener (&notified); }
    ~LayersAlone() override { topIndex->removeListener (&notified); }

    // What a host's automation of topidx does: the value, then the processor's word.
    void automateTopIndex (int index)
    {
        topIndex->setValue (topIndex->convertTo0to1 (static_cast<float> (index)));
        layers.topIndexChanged();
    }

    float topIndexValue() const { return topIndex->convertFrom0to1 (topIndex->getValue()); }
    juce::String engineTopName() const { return engine.getTopSample() != nullptr ? engine.getTopSample()->name : "-"; }

    KickEngine engine;
    std::unique_ptr<juce::RangedAudioParameter> topIndex = createParameter (ParamIndex::topidx);
    juce::uint32 now = 5000;
    SoundLayers layers { engine, *topIndex, [this] { return now; } };
    NotifiedValues notified;
};
} // namespace

TEST_F (LayersAlone, TheBankTopLoadsOnlyOnceTopidxHasBeenStillForMoreThan120Ms)
{
    const auto& bank = getTopBankNames();
    EXPECT_TRUE (layers.isTopReloadPending()); // a new instance's first tick loads its top

    automateTopIndex (4);
    now += 100;
    automateTopIndex (7); // a burst: the wait starts again, and only its last value loads
    const auto lastChange = now;
    for (const juce::uint32 since : { 0u, 60u, 120u })
    {
        now = lastChange + since;
        layers.reloadSettledBankTop();
        EXPECT_EQ (engine.getTopSample(), nullptr) << since;
        EXPECT_TRUE (layers.isTopReloadPending()) << since;
    }

    const auto revision = layers.getSoundRevision();
    now = lastChange + 121;
    layers.reloadSettledBankTop();
    EXPECT_EQ (engineTopName(), bank[6]);
    EXPECT_FALSE (layers.isTopReloadPending());
    EXPECT_NE (layers.getSoundRevision(), revision);
    EXPECT_EQ (layers.getTopName(), bank[6]);
    EXPECT_TRUE (notified.values.empty()); // a reload never sets topidx itself
}

TEST_F (LayersAlone, PickingATopSetsTopidxForTheHostAndAFileOfTheUsersOutlastsIt)
{
    const auto& bank = getTopBankNames();
    layers.selectBankTop (2);
    EXPECT_EQ (engineTopName(), bank[2]);
    EXPECT_FLOAT_EQ (topIndexValue(), 3.0f);
    ASSERT_EQ (notified.values.size(), 1u);
    EXPECT_FLOAT_EQ (notified.values.back(), topIndex->convertTo0to1 (3.0f));

    samplefiles::TempFolder temp;
    const auto file = temp.file ("snap.wav");
    ASSERT_TRUE (samplefiles::write (file, 48000.0, 1, 2000, [] (int, int i) { return i < 300 ? 0.6f : 0.0f; }));
    ASSERT_TRUE (layers.loadCustomTop (file));
    automateTopIndex (9);
    now += 500;
    layers.reloadSettledBankTop();
    EXPECT_EQ (engineTopName(), "snap");
    EXPECT_EQ (layers.getTopName(), "snap *");

    layers.clearTop();
    EXPECT_EQ (engine.getTopSample(), nullptr);
    EXPECT_FLOAT_EQ (topIndexValue(), 0.0f);
    EXPECT_FALSE (layers.isCustomTopActive());
    EXPECT_TRUE (layers.getCustomTopPath().isEmpty());
    EXPECT_EQ (notified.values.size(), 2u);
}
