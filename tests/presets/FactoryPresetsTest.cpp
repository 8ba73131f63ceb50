/*
 * Tests the factory preset generator and its helpers. PresetRandom follows a drand48-style 48-bit
 * recurrence and keeps its draws inside their ranges at the edges. makeUniquePresetName draws
 * words, retries on collisions and adds numeric suffixes. The generated list has 577 presets in
 * category blocks with bit-exact names and values. stepPresetIndex, clampPresetIndex and
 * isPresetIndexInRange move through and bound that list. Many expectations are exact bits, so a
 * change in draw order or arithmetic anywhere in generation shows up. UniqueNameTest pre-fills a
 * PresetNameSet to force collisions and compares the generator state with a reference advanced one
 * draw at a time.
 */
#include "engine/EqualsExactly.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
using namespace ParamIndex;

const Preset& factoryPreset (int index)
{
    // at() throws on an index past the list, so a wrong index fails the test instead of reading
    // outside the vector.
    return getFactoryPresets().at (static_cast<std::size_t> (index));
}

// A generator state whose next step yields the given upper 32 bits.
struct RandomEdgeCase
{
    // Handed to the constructor as the full state, without scrambling.
    uint64_t seed;
    // The top 32 bits of the 48-bit state after one step, getState() >> 16.
    uint32_t upperBits;
    float expectedFloat;
    // The index nextInt(67) gives from the same seed.
    uint32_t expectedIndexOf67;
};
} // namespace

//==============================================================================
TEST (PresetRandom, FollowsTheDrand48RecurrenceFromAnUnscrambledSeed)
{
    // The seed is taken as the state directly; the expected states are those of the plain
    // recurrence.
    PresetRandom random (4242);
    const uint64_t expectedStates[] = { 0x6147f1823a35ull, 0xc42d739a669cull, 0xd594d0bdd877ull };
    const uint32_t expectedIndices[] = { 25, 51, 55 };

    for (std::size_t i = 0; i < 3; ++i)
    {
        // Each draw is checked along with the state it leaves behind.
        EXPECT_EQ (random.nextInt (67), expectedIndices[i]) << "draw " << i;
        EXPECT_EQ (random.getState(), expectedStates[i]) << "draw " << i;
    }
}

TEST (PresetRandom, DrawsStayInsideTheirRanges)
{
    // Upper bits of 0 give 0.0 and index 0. Bits of 0x80000000 give 0.5 and index 33, since 67 ×
    // 0.5 = 33.5 rounds down. The last two rows check that the float never reaches 1 and the index
    // never reaches 67.
    const RandomEdgeCase cases[] = {
        { 0x615c0e462aa9ull, 0x00000000u, 0.0f, 0 },
        { 0xe15c0e462aa9ull, 0x80000000u, 0.5f, 33 },
        { 0x200748612aa9ull, 0xffffff7fu, 0x1.fffffcp-1f, 66 }, // rounds to 1 - 2^-24, capped
        { 0x0590fae12aa9ull, 0xffffffffu, 0x1.fffffcp-1f, 66 }, // rounds to 1.0, capped
    };

    for (const auto& c : cases)
    {
        PresetRandom forFloat (c.seed);
        EXPECT_EQ (forFloat.nextFloat(), c.expectedFloat) << std::hex << c.upperBits;
        // Confirms that the seed really steps to the listed upper bits, so each row tests the edge
        // it names.
        EXPECT_EQ (forFloat.getState() >> 16, c.upperBits);

        PresetRandom forIndex (c.seed);
        EXPECT_EQ (forIndex.nextInt (67), c.expectedIndexOf67) << std::hex << c.upperBits;
    }
}

//==============================================================================
class UniqueNameTest : public ::testing::Test
{
protected:
    // Shared by the fixture's generator and stateAfterSteps, so both start from the same state.
    static constexpr uint64_t seed = 4242;

    PresetRandom random { seed };
    PresetNameSet usedNames;

    // Inserts 16 × 16 = 256 names, one per adjective–noun pair below, each with the suffix.
    void useEveryWordPairOfHouse (const std::string& suffix)
    {
        const char* adjectives[] = { "Deep",   "Warm", "Dusty",  "Classic", "Jackin", "Soulful", "Filtered", "Chunky",
                                     "Smooth", "Late", "Sunset", "Vinyl",   "Groovy", "Plump",   "Velvet",   "Bumpin" };
        const char* nouns[] = { "Groove",  "Bump", "Thump", "Basement", "Loft", "Pump", "Stomp", "Roller",
                                "Shuffle", "Body", "Heat",  "Session",  "Sole", "Move", "Strut", "Boogie" };

        for (auto* adjective : adjectives)
            for (auto* noun : nouns)
                usedNames.insert (std::string (adjective) + " " + noun + suffix);
    }

    // nextInt(1) advances the state by one step whatever it returns, so this gives the state after
    // that many draws from the seed.
    uint64_t stateAfterSteps (int steps) const
    {
        PresetRandom reference (seed);

        for (int i = 0; i < steps; ++i)
            reference.nextInt (1);

        return reference.getState();
    }
};

TEST_F (UniqueNameTest, DrawsTheNounBeforeTheAdjectiveAndRecordsTheName)
{
    // First two draws give 6 ("Stomp") and then 12 ("Groovy").
    EXPECT_EQ (makeUniquePresetName (0, random, usedNames), "Groovy Stomp");
    EXPECT_EQ (usedNames.count ("Groovy Stomp"), 1u);
    // Exactly two draws were used: one noun, one adjective.
    EXPECT_EQ (random.getState(), stateAfterSteps (2));
}

TEST_F (UniqueNameTest, RetriesWithFreshDrawsOnACollision)
{
    // The third and fourth draws give 13 ("Move") and 14 ("Velvet").
    usedNames.insert ("Groovy Stomp");
    // The name set compares case-sensitively, so the lower-case name blocks nothing.
    usedNames.insert ("velvet move"); // differs only in case, so does not collide

    // The first pair collides and costs two draws; the next pair is free.
    EXPECT_EQ (makeUniquePresetName (0, random, usedNames), "Velvet Move");
    EXPECT_EQ (random.getState(), stateAfterSteps (4));
}

TEST_F (UniqueNameTest, NumbersTheNameAfterSixtyCollisions)
{
    useEveryWordPairOfHouse ("");
    const auto plainCount = usedNames.size();

    // Every plain pair is already taken, so all attempts collide and the name gets a number.
    const auto name = makeUniquePresetName (0, random, usedNames);

    ASSERT_GT (name.size(), 2u);
    EXPECT_EQ (name.substr (name.size() - 2), " 2");
    // The base name was pre-filled, so it is in the set exactly once. Only the numbered name is
    // new.
    EXPECT_EQ (usedNames.count (name.substr (0, name.size() - 2)), 1u) << name;
    EXPECT_EQ (usedNames.size(), plainCount + 1);
    // 60 failed attempts at two draws each, then two more for the numbered name: 122 steps.
    EXPECT_EQ (random.getState(), stateAfterSteps (2 * 60 + 2));
}

TEST_F (UniqueNameTest, CountsUpWhileNumberedNamesCollide)
{
    useEveryWordPairOfHouse ("");
    useEveryWordPairOfHouse (" 2");

    const auto name = makeUniquePresetName (0, random, usedNames);

    // With " 2" taken as well, the counter moves on to 3, and the state ends two steps beyond the
    // single-number case.
    EXPECT_EQ (name.substr (name.size() - 2), " 3");
    EXPECT_EQ (random.getState(), stateAfterSteps (2 * 60 + 2 + 2));
}

//==============================================================================
TEST (FactoryPresets, ListHas577UniquelyNamedPresetsInCategoryBlocks)
{
    const auto& presets = getFactoryPresets();
    // 577 = 1 + 8 × 72: Acid Cellar, then eight categories of 72 presets.
    ASSERT_EQ (presets.size(), 577u);
    ASSERT_EQ (presets.size(), static_cast<std::size_t> (numFactoryPresets));

    // Acid Cellar sits outside the blocks and belongs to category 1.
    EXPECT_EQ (presets[0].category, 1);

    for (std::size_t i = 1; i < presets.size(); ++i)
        EXPECT_EQ (presets[i].category, static_cast<int32_t> ((i - 1) / 72)) << "index " << i;

    std::set<juce::String> names;
    for (const auto& preset : presets)
        names.insert (preset.name);

    // A set collapses duplicates, so equal sizes mean every name is distinct.
    EXPECT_EQ (names.size(), presets.size());
}

TEST (FactoryPresets, AcidCellarComesFirstWithItsFixedValues)
{
    const auto& preset = factoryPreset (0);
    // 23 values in parameter table order, compared as a whole array.
    const PresetValues expected { 2141.0f, 59.7f, 25.0f, 0.17f, 37.0f,   153.0f, 0.49f, 20000.0f,
                                  0.0f,    0.0f,  0.0f,  1.0f,  0.0f,    0.4f,   0.0f,  0.0f,
                                  100.0f,  0.0f,  0.71f, 0.0f,  8000.0f, 0.0f,   0.71f };

    EXPECT_EQ (preset.name, "Acid Cellar");
    EXPECT_EQ (preset.values, expected);
}

TEST (FactoryPresets, NamesFollowTheDrawSequence)
{
    // Spot checks at the start of every category block and at the last preset.
    const std::pair<int, const char*> expected[] = {
        { 1, "Soulful Thump" },    { 2, "Sunset Loft" },     { 3, "Filtered Stomp" }, { 4, "Sunset Stomp" },
        { 5, "Smooth Heat" },      { 6, "Filtered Thump" },  { 7, "Plump Move" },     { 8, "Late Body" },
        { 9, "Plump Heat" },       { 73, "Warehouse Grid" }, { 145, "Airy Orbit" },   { 217, "Twisted Stomper" },
        { 289, "Euphoric Anvil" }, { 361, "Swampy Knock" },  { 433, "Amen Clip" },    { 505, "Dirty Thump" },
        { 576, "Purple Bass" },
    };

    for (const auto& [index, name] : expected)
        EXPECT_EQ (factoryPreset (index).name, name) << "index " << index;
}

TEST (FactoryPresets, FirstVariantOfEachBlockKeepsItsArchetypeSweep)
{
    // Variant 0 is never varied, so archetype 0 of each category shows through.
    const std::pair<int, float> expectedStartFrequency[] = {
        { 1, 500.0f },    { 73, 1500.0f },  { 145, 1400.0f }, { 217, 4500.0f },
        { 289, 5500.0f }, { 361, 2000.0f }, { 433, 1800.0f }, { 505, 400.0f },
    };

    for (const auto& [index, fstartValue] : expectedStartFrequency)
        EXPECT_EQ (factoryPreset (index).values[fstart], fstartValue) << "index " << index;
}

TEST (FactoryPresets, Preset1IsHouseArchetypeZeroWithATopLayer)
{
    const auto& v = factoryPreset (1).values;
    // The first eight values in table order, compared with the start of the preset's values.
    const std::array<float, 8> houseArchetype0 { 500.0f, 48.0f, 45.0f, 0.3f, 90.0f, 220.0f, 0.2f, 9000.0f };

    EXPECT_TRUE (std::equal (houseArchetype0.begin(), houseArchetype0.end(), v.begin()));
    EXPECT_EQ (v[topidx], 52.0f);
    // toplevel is within 5e-5 of 0.5003.
    EXPECT_NEAR (v[toplevel], 0.5003f, 0.00005f);

    EXPECT_EQ (v[eqltype], 0.0f);
    EXPECT_EQ (v[eqlfreq], 100.0f);
    EXPECT_EQ (v[eqlgain], 0.0f);
    EXPECT_EQ (v[eqlq], 0.71f);
    EXPECT_EQ (v[eqrtype], 0.0f);
    EXPECT_EQ (v[eqrfreq], 8000.0f);
    EXPECT_EQ (v[eqrgain], 0.0f);
    EXPECT_EQ (v[eqrq], 0.71f);
}

TEST (FactoryPresets, Preset5BoostsBothShelves)
{
    const auto& v = factoryPreset (5).values;

    EXPECT_EQ (v[eqltype], 0.0f);
    EXPECT_EQ (v[eqrtype], 0.0f);
    EXPECT_NEAR (v[eqlgain], 5.427f, 0.0005f);
    EXPECT_NEAR (v[eqlfreq], 87.23f, 0.005f);
    EXPECT_NEAR (v[eqrgain], 2.235f, 0.0005f);
    EXPECT_NEAR (v[eqrfreq], 5457.0f, 0.5f);
    EXPECT_EQ (v[eqlq], 0.71f);
    EXPECT_EQ (v[eqrq], 0.71f);
}

TEST (FactoryPresets, Preset7CutsWithTheLowPeak)
{
    const auto& v = factoryPreset (7).values;

    EXPECT_EQ (v[eqltype], 2.0f);
    EXPECT_NEAR (v[eqlfreq], 696.5f, 0.05f);
    EXPECT_NEAR (v[eqlgain], -5.396f, 0.0005f);
    EXPECT_NEAR (v[eqlq], 1.703f, 0.0005f);
    EXPECT_EQ (v[eqrtype], 0.0f);
    EXPECT_EQ (v[eqrfreq], 8000.0f);
}

TEST (FactoryPresets, VariedPresetsAreBitExact)
{
    // Hosts recall presets by index, so every build must produce the same bits.
    // A fused multiply-add, double-precision intermediates or fast-math each
    // change these values in the last place. The values are those of the parameters from
    // fstart on, in table order; parameters added later are checked with the defaults below.
    const std::pair<int, std::vector<float>> expected[] = {
        { 6, { 0x1.2c30bap+9f, 0x1.66297cp+5f, 0x1.2c3a18p+5f, 0x1.15a2ep-2f,
               0x1.8a9656p+6f, 0x1.18df1ep+8f, 0x1.172f5ep-3f, 0x1.c98adap+12f,
               0.0f,           0.0f,           0.0f,           1.0f,
               14.0f,          0x1.cc44fp-2f,  0.0f,           0.0f,
               100.0f,         0.0f,           0.71f,          0.0f,
               8000.0f,        0.0f,           0.71f } },
        { 8, { 0x1.afd3bcp+8f, 0x1.a0d5fcp+5f, 0x1.713fccp+5f,
               0x1.143c42p-2f, 0x1.c8147ap+6f, 0x1.bebf46p+7f,
               0x1.12e18p-2f,  0x1.fdffbp+12f, 0.0f,
               0.0f,           0.0f,           1.0f,
               0.0f,           0.4f,           0.0f,
               0.0f,           0x1.3e2d9ep+6f, 0x1.8397a4p+1f,
               0.71f,          0.0f,           0x1.5d33acp+12f,
               0x1.1895acp+2f, 0.71f } },
    };

    // Only as many values as each row lists are compared, from index 0 in table order, with exact
    // float equality.
    for (const auto& [index, values] : expected)
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (factoryPreset (index).values[i], values[i])
                << "index " << index << " " << parameterId (static_cast<int> (i));
}

TEST (FactoryPresets, PowersOfTwoAreCorrectlyRoundedWhateverTheCLibrary)
{
    // 2^x for this sweep lies close to a float rounding boundary, and glibc's powf and exp2f
    // round it the wrong way, which would give 0x1.86bf4ep+4 here.
    EXPECT_EQ (factoryPreset (81).name, "Driving Turbine");
    EXPECT_EQ (factoryPreset (81).values[tsweep], 0x1.86bf5p+4f);
}

TEST (FactoryPresets, TopLayerAndEqualiserChoicesHaveTheExpectedCounts)
{
    const auto& presets = getFactoryPresets();
    // Counts over presets 1..576; Acid Cellar at index 0 is left out.
    int withTop = 0, highCut = 0, lowPeakCut = 0, lowCut = 0, shelfBoosts = 0;

    for (std::size_t i = 1; i < presets.size(); ++i)
    {
        const auto& v = presets[i].values;
        withTop += v[topidx] > 0.0f ? 1 : 0;
        highCut += equalsExactly (v[eqrtype], 1.0f) ? 1 : 0;
        // A low peak cut is type 2 with negative gain. Shelf boosts need type 0 with both gains
        // positive.
        lowPeakCut += equalsExactly (v[eqltype], 2.0f) && v[eqlgain] < 0.0f ? 1 : 0;
        lowCut += equalsExactly (v[eqltype], 1.0f) ? 1 : 0;
        shelfBoosts += equalsExactly (v[eqltype], 0.0f) && v[eqlgain] > 0.0f && v[eqrgain] > 0.0f ? 1 : 0;
    }

    EXPECT_EQ (withTop, 185);
    EXPECT_EQ (highCut, 42);
    EXPECT_EQ (lowPeakCut, 40);
    EXPECT_EQ (lowCut, 26);
    EXPECT_EQ (shelfBoosts, 30);
}

TEST (FactoryPresets, EveryValueLiesInsideItsParameterRange)
{
    // Tighter than the rows: the ranges the generator keeps to.
    const struct
    {
        int index;
        float lo, hi;
        bool whole;
    } ranges[] {
        { fstart, 20, 12000, false }, { fend, 20, 200, false },      { tsweep, 3, 2000, false },
        { vsweep, 0.05f, 1, false },  { tend, 1, 1000, false },      { tdecay, 10, 2000, false },
        { click, 0, 1, false },       { tone, 200, 20000, false },   { drive, 0, 1, false },
        { distmode, 0, 5, true },     { volume, -36, 12, false },    { subamt, 0, 1, false },
        { topidx, 0, 67, true },      { toplevel, 0, 1, false },     { subosc, 0, 1, false },
        { eqltype, 0, 2, true },      { eqlfreq, 20, 20000, false }, { eqlgain, -18, 18, false },
        { eqlq, 0.2f, 10, false },    { eqrtype, 0, 2, true },       { eqrfreq, 20, 20000, false },
        { eqrgain, -18, 18, false },  { eqrq, 0.2f, 10, false },
    };

    for (const auto& preset : getFactoryPresets())
    {
        for (const auto& range : ranges)
        {
            // range.index indexes both the values array and parameterId.
            const auto value = preset.values[static_cast<std::size_t> (range.index)];
            const auto* id = parameterId (range.index);
            EXPECT_GE (value, range.lo) << preset.name << " " << id;
            EXPECT_LE (value, range.hi) << preset.name << " " << id;

            if (range.whole)
            {
                // Integer parameters must hold whole numbers: the value must equal its floor.
                EXPECT_EQ (value, std::floor (value)) << preset.name << " " << id;
            }
        }
    }
}

// Every value fits its row, and what the generator never sets is the row's default: the
// presets start from the table, so a parameter they leave out is not silently 0.
TEST (FactoryPresets, EveryValueFitsItsRowAndWhatNoneSetsIsTheDefault)
{
    for (const auto& preset : getFactoryPresets())
    {
        for (int i = 0; i < numSoundParameters; ++i)
        {
            const auto& row = parameterInfo (i);
            const auto value = preset.values[static_cast<std::size_t> (i)];
            EXPECT_GE (value, row.start) << preset.name << " " << row.id;
            EXPECT_LE (value, row.end) << preset.name << " " << row.id;
            // Choice and integer rows must hold whole numbers.
            if (row.kind == ParameterKind::choice || row.kind == ParameterKind::integer)
            {
                EXPECT_EQ (value, std::floor (value)) << preset.name << " " << row.id;
            }
        }
        // Four parameters the generator never sets must still hold their table default.
        for (const int untouched : { ParamIndex::drive, ParamIndex::distmode, ParamIndex::subamt, ParamIndex::subosc })
            EXPECT_EQ (preset.values[static_cast<std::size_t> (untouched)], parameterInfo (untouched).defaultValue)
                << preset.name << " " << parameterId (untouched);

        // The presets came before every parameter added later, and play those as if absent.
        for (int i = 0; i < numSoundParameters; ++i)
        {
            if (parameterInfo (i).addedLater)
            {
                EXPECT_EQ (preset.values[static_cast<std::size_t> (i)], parameterInfo (i).defaultValue)
                    << preset.name << " " << parameterId (i);
            }
        }
    }
}

TEST (FactoryPresets, GenerationIsRepeatableAndSharedListIsBuiltOnce)
{
    // A second, independent generation is compared with the shared list field by field, so
    // generation depends on nothing but its own seeded draws.
    const auto fresh = generateFactoryPresets();
    const auto& shared = getFactoryPresets();

    // The same address on both calls shows the shared list is one object, not rebuilt each time.
    EXPECT_EQ (&shared, &getFactoryPresets());
    ASSERT_EQ (fresh.size(), shared.size());

    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        EXPECT_EQ (fresh[i].name, shared[i].name) << "index " << i;
        EXPECT_EQ (fresh[i].category, shared[i].category) << "index " << i;
        EXPECT_EQ (fresh[i].values, shared[i].values) << "index " << i;
    }
}

//==============================================================================
TEST (PresetStepping, MovesWithinTheFilteredListAndWraps)
{
    struct Case
    {
        int current, delta, category, expected;
        const char* what;
    };
    // House is category 0, indices 1..72. A current preset before a category counts as its first
    // member and one after it as its last: from 0, +1 gives 2 and −1 gives 72. From 100, +1 wraps
    // to 1 and −1 gives 71. A step of 73 in a 72-member category moves one place: from 1 to 2.
    // Category −1 means unfiltered.
    const Case cases[] = {
        { 0, +1, 0, 2, "House next from Acid Cellar skips the first House preset" },
        { 0, -1, 0, 72, "House previous from Acid Cellar wraps to the last House preset" },
        { 72, +1, 0, 1, "House next from the last House preset wraps" },
        { 5, 0, 0, 5, "no movement re-selects the current preset" },
        { 0, 0, 0, 1, "no movement from outside lands on the first of the category" },
        { 100, +1, 0, 1, "from a later category, next counts from the last House preset" },
        { 100, -1, 0, 71, "from a later category, previous counts from the last House preset" },
        { 1, +73, 0, 2, "steps larger than the category wrap around" },
        { 1, -73, 0, 72, "negative steps larger than the category wrap around" },
        { 0, +1, 1, 73, "Acid Cellar belongs to Techno" },
        { 144, +1, 1, 0, "Techno next from its last preset wraps to Acid Cellar" },
        { 576, +1, -1, 0, "unfiltered next wraps to the start" },
        { 0, -1, -1, 576, "unfiltered previous wraps to the end" },
    };

    for (const auto& c : cases)
    {
        const auto next = stepPresetIndex (getFactoryPresets(), c.current, c.delta, c.category);
        ASSERT_TRUE (next.has_value()) << c.what;
        EXPECT_EQ (*next, c.expected) << c.what;
    }
}

TEST (PresetStepping, FindsNothingInAnEmptyCategory)
{
    // No factory preset is in userCategory, 42 names no category, and an empty list has nothing to
    // step to.
    EXPECT_FALSE (stepPresetIndex (getFactoryPresets(), 0, +1, userCategory).has_value());
    EXPECT_FALSE (stepPresetIndex (getFactoryPresets(), 3, -1, 42).has_value());
    EXPECT_FALSE (stepPresetIndex ({}, 0, +1, -1).has_value());
}

TEST (PresetStepping, ReachesUserPresetsAppendedAfterTheFactoryList)
{
    // A copy, so the two user presets at 577 and 578 never reach the shared list.
    auto presets = getFactoryPresets();
    presets.push_back ({ "My Kick", userCategory, {} });
    presets.push_back ({ "My Other Kick", userCategory, {} });

    // Like House from Acid Cellar: the first preset counts as current.
    EXPECT_EQ (stepPresetIndex (presets, 0, +1, userCategory), 578);
    EXPECT_EQ (stepPresetIndex (presets, 0, -1, userCategory), 578);
    // 578 is the last user preset, so +1 wraps to 577. The unfiltered step below crosses from the
    // last factory preset to the first user one.
    EXPECT_EQ (stepPresetIndex (presets, 578, +1, userCategory), 577);
    EXPECT_EQ (stepPresetIndex (presets, 576, +1, -1), 577);
}

//==============================================================================
TEST (PresetIndex, OutOfRangeIndicesAreClampedForReadingAndRejectedForApplying)
{
    struct Case
    {
        int index;
        int clamped;
        bool inRange;
    };
    // Clamping maps any index into 0..576, but only 0..576 themselves count as in range.
    const Case cases[] = {
        { -1, 0, false }, { 0, 0, true }, { 576, 576, true }, { 577, 576, false }, { 100000, 576, false },
    };

    const auto size = getFactoryPresets().size();

    for (const auto& c : cases)
    {
        EXPECT_EQ (clampPresetIndex (c.index, size), c.clamped) << c.index;
        EXPECT_EQ (isPresetIndexInRange (c.index, size), c.inRange) << c.index;
    }

    EXPECT_EQ (factoryPreset (clampPresetIndex (-1, size)).name, "Acid Cellar");
    EXPECT_EQ (factoryPreset (clampPresetIndex (100000, size)).name, "Purple Bass");

    // With an empty list, clamping still returns 0, yet no index is in range.
    EXPECT_EQ (clampPresetIndex (3, 0), 0);
    EXPECT_FALSE (isPresetIndexInRange (0, 0));
}
