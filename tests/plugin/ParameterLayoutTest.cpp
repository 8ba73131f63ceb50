/*
 * Checks that the processor's parameters reach the host as the golden list and the parameter table
 * describe them, and that engine snapshots turn stored plain values into choice indices and
 * toggles. Each test builds its own KickProcessor and walks the host's parameter list by index,
 * matching each entry by id against the tree, the expected rows or `parameterInfo`. The last test
 * first feeds `kickParamsFromValues` hand-made values between the steps. It then sets parameters
 * through the host path and reads them back with `readEngineParams`.
 */
#include <gtest/gtest.h>

#include "plugin/KickProcessor.h"
#include "engine/EqualsExactly.h"
#include "engine/KickParamsFromValues.h"
#include "plugin/ParameterLayout.h"
#include "ParameterGoldens.h"

using parametergoldens::expected;

TEST (Parameters, HostSeesEveryParameterInOrderWithItsRangeAndDefault)
{
    KickProcessor processor;
    const auto& params = processor.getParameterTree();
    const auto& hostList = processor.getParameters();
    // ASSERT ends the test here, so the loop never indexes past the end of `expected` when the
    // counts differ.
    ASSERT_EQ (hostList.size(), static_cast<int> (std::size (expected)));

    for (int i = 0; i < hostList.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        // Every host parameter must be a ranged parameter; the cast gives null otherwise, and the
        // ASSERT stops before that null is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostList[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 1);
        // Looking the id up in the tree must give the very object at this host position, so id and
        // position agree.
        EXPECT_EQ (params.getParameter (e.id), p);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_NEAR (range.skew, e.skew, 0.00006f);
        // The tolerance is relative with a small absolute floor, so a default of zero still has
        // 1e-6 of room; a default of 1000 allows 0.001001.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue,
                     std::abs (e.defaultValue) * 1.0e-6f + 1.0e-6f);
        // A zero centre in the golden row means no midpoint is checked; otherwise normalised 0.5
        // must land on the centre within a relative 1e-5.
        if (! equalsExactly (e.centre, 0.0f))
        {
            EXPECT_NEAR (p->convertFrom0to1 (0.5f), e.centre, e.centre * 1.0e-5f);
        }
    }
}

TEST (Parameters, KindsAndChoiceLists)
{
    KickProcessor processor;
    auto& params = processor.getParameterTree();

    auto* dist = dynamic_cast<juce::AudioParameterChoice*> (params.getParameter ("distmode"));
    ASSERT_NE (dist, nullptr);
    EXPECT_EQ (dist->choices,
               juce::StringArray ({ "Soft Clip", "Hard Clip", "Tube", "Foldback", "Bitcrush", "Rectify" }));
    // The distortion box's list must be the same names, in the same order, as the parameter's
    // choices.
    EXPECT_EQ (getDistModeNames(), dist->choices); // what the distortion box lists

    auto* low = dynamic_cast<juce::AudioParameterChoice*> (params.getParameter ("eqltype"));
    auto* high = dynamic_cast<juce::AudioParameterChoice*> (params.getParameter ("eqrtype"));
    ASSERT_TRUE (low != nullptr && high != nullptr);
    EXPECT_EQ (low->choices, juce::StringArray ({ "Low Shelf", "Low Cut", "Peak" }));
    EXPECT_EQ (high->choices, juce::StringArray ({ "High Shelf", "High Cut", "Peak" }));

    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (params.getParameter ("topidx")), nullptr);
    for (auto* id : { "poly", "midistop", "solokick", "solotop", "bypass" })
        EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (params.getParameter (id)), nullptr) << id;
    for (auto* id : { "fstart", "vsweep", "volume", "eqrq" })
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (params.getParameter (id)), nullptr) << id;

    // The host's bypass control must be the tree's own "bypass" toggle, not a separate parameter.
    EXPECT_EQ (processor.getBypassParameter(), params.getParameter ("bypass"));
    // The parameter state tree is typed "PARAMS", the tag that saved states carry.
    EXPECT_EQ (params.state.getType().toString(), "PARAMS");
}

// The host layout is built from the table's rows: whatever a row says, the host sees, and a
// choice shows its own row's names (never another choice's).
TEST (Parameters, HostLayoutAgreesWithEveryRowOfTheTable)
{
    KickProcessor processor;
    const auto& hostList = processor.getParameters();
    // The table's row count must match the host list, so every row is reached by the loop below.
    ASSERT_EQ (hostList.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = parameterInfo (i);
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (hostList[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getNormalisableRange().start, row.start);
        EXPECT_EQ (p->getNormalisableRange().end, row.end);
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue,
                     std::abs (row.defaultValue) * 1.0e-6f + 1.0e-6f);

        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
        // Each row kind maps to exactly one JUCE class; each check goes both ways, so a wrong
        // class fails on two lines.
        EXPECT_EQ (choice != nullptr, row.kind == ParameterKind::choice);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (p) != nullptr, row.kind == ParameterKind::integer);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, row.kind == ParameterKind::toggle);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr, row.kind == ParameterKind::continuous);

        juce::StringArray rowNames;
        for (int k = 0; k < row.numChoices; ++k)
            rowNames.add (row.choiceName (k));
        // Rows without choices add no names, so `getChoiceNames` must be empty for them.
        EXPECT_EQ (getChoiceNames (i), rowNames);
        if (choice != nullptr)
        {
            EXPECT_EQ (choice->choices, rowNames);
            // A choice's range runs from 0 to the last index; six distortion modes give an end of
            // 5.
            EXPECT_EQ (row.end, static_cast<float> (row.numChoices - 1));
        }
    }

    // Each choice's names belong to its engine enum.
    EXPECT_EQ (parameterInfo (ParamIndex::distmode).numChoices, numDistortionModes);
    EXPECT_STREQ (parameterInfo (ParamIndex::distmode).choiceName (static_cast<int> (DistortionMode::rectify)),
                  "Rectify");
    for (const int band : { ParamIndex::eqltype, ParamIndex::eqrtype })
    {
        EXPECT_EQ (parameterInfo (band).numChoices, numBandTypes);
        EXPECT_STREQ (parameterInfo (band).choiceName (static_cast<int> (BandType::peak)), "Peak");
    }
    // Asking one past the last mode gives an empty name rather than reading past the list.
    EXPECT_STREQ (parameterInfo (ParamIndex::distmode).choiceName (numDistortionModes), "");
}

TEST (Parameters, EngineSnapshotTruncatesChoicesAndThresholdsToggles)
{
    // Values between the steps, as a host's stored state may hold them.
    std::array<float, numParameters> values {};
    for (int i = 0; i < numParameters; ++i)
        values[static_cast<size_t> (i)] = parameterTable[static_cast<size_t> (i)].defaultValue;
    // Choices truncate and do not round: 2.9 reads as 2 and 1.2 as 1.
    values[ParamIndex::distmode] = 2.9f;
    values[ParamIndex::eqrtype] = 1.2f;
    // Toggles are on only above one half: 0.51 is on and 0.5 exactly is off.
    values[ParamIndex::poly] = 0.51f;
    values[ParamIndex::solotop] = 0.5f;
    values[ParamIndex::tdecay] = 321.5f;

    const auto p = kickParamsFromValues (values);
    EXPECT_EQ (p.choice (ParamIndex::distmode), 2);
    EXPECT_EQ (p.choice (ParamIndex::eqrtype), 1);
    EXPECT_TRUE (p.isOn (ParamIndex::poly));
    EXPECT_FALSE (p.isOn (ParamIndex::solotop));
    // Continuous values pass through unchanged, fractions included.
    EXPECT_FLOAT_EQ (p[ParamIndex::tdecay], 321.5f);

    // The processor's snapshot reads the parameters as they hold their values now.
    KickProcessor processor;
    auto& params = processor.getParameterTree();
    const auto set = [&] (const char* id, float plain)
    {
        auto* parameter = params.getParameter (id);
        // `setValueNotifyingHost` takes a normalised value, so the plain value is converted
        // through the parameter's own range first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };
    set ("distmode", 2.0f);
    set ("eqrtype", 1.0f);
    set ("poly", 1.0f);
    set ("tdecay", 321.5f);
    // The snapshot reads the values as they stand after the four sets above.
    const auto q = processor.readEngineParams();
    EXPECT_EQ (q.choice (ParamIndex::distmode), 2);
    EXPECT_EQ (q.choice (ParamIndex::eqrtype), 1);
    EXPECT_TRUE (q.isOn (ParamIndex::poly));
    // The round trip through normalised space may not be exact, hence the small tolerance.
    EXPECT_NEAR (q[ParamIndex::tdecay], 321.5f, 0.001f);
}
