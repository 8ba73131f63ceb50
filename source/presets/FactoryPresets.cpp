/*
 * Builds the factory preset list deterministically: a 48-bit pseudo-random generator with a fixed
 * seed drives every choice, so the same list comes out on each run. generateFactoryPresets adds
 * one hand-made preset first, then walks each category's eight archetypes and makes nine presets
 * from each: variant 0 keeps the archetype's sound, the others are drawn around it. Each preset
 * draws its top layer, then its equaliser, then (for variants) its variation, then a name that
 * must be unique across the whole list. Because one generator is shared, any change to the number
 * or order of draws shifts every later preset and name.
 */
#include "FactoryPresets.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

// The factory presets must come out bit-identical in every build, because
// hosts store the preset index and users expect the same sound behind it.
// That rules out anything that lets the compiler change float rounding:
// - no fast-math (it reorders and re-associates arithmetic);
// - no contraction of a * b + c into a fused multiply-add, which rounds once
//   instead of twice. GCC contracts by default, so build this file with
//   -ffp-contract=off; Clang and MSVC are told so below;
// - no excess precision: every float operation must round to float.
#if defined(__FAST_MATH__) || defined(_M_FP_FAST)
#error "FactoryPresets.cpp must not be compiled with fast-math"
#endif

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(_MSC_VER)
#pragma fp_contract(off)
#endif

#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "FactoryPresets.cpp needs float arithmetic evaluated in float precision"
#endif

//==============================================================================
PresetRandom::PresetRandom (uint64_t seed) noexcept : state (seed) {}

// Advances the 48-bit state by one linear congruential step and returns its upper 32 bits (bits 47
// to 16), which vary more than the low bits.
uint32_t PresetRandom::nextHighBits() noexcept
{
    constexpr uint64_t multiplier = 0x5DEECE66Dull;
    constexpr uint64_t increment = 11;
    constexpr uint64_t mask48 = (uint64_t { 1 } << 48) - 1;

    // The mask keeps the state within 48 bits; unsigned overflow of the 64-bit product wraps,
    // which the mask makes harmless.
    state = (state * multiplier + increment) & mask48;
    return static_cast<uint32_t> (state >> 16);
}

// Maps the 32 high bits into [0, 1) by scaling with 2^-32.
float PresetRandom::nextFloat() noexcept
{
    constexpr float twoToMinus32 = 0x1p-32f;
    constexpr float largest = 0x1.fffffcp-1f; // 0.9999999, bits 0x3F7FFFFE

    // The conversion rounds to nearest, so the top few values reach 1.0.
    const auto value = static_cast<float> (nextHighBits()) * twoToMinus32;
    return std::min (value, largest);
}

// Multiply-and-shift reduction: the 32-bit draw times n fits in 64 bits, and its upper 32 bits lie
// in 0 to n-1. For n = 67 and a draw of 2^31 the result is (2^31 * 67) >> 32 = 33.
uint32_t PresetRandom::nextInt (uint32_t n) noexcept
{
    const uint64_t scaled = uint64_t { nextHighBits() } * n;
    return static_cast<uint32_t> (scaled >> 32);
}

//==============================================================================
namespace
{
// The fixed seed makes every build and run produce the same presets, names and order.
constexpr uint64_t factorySeed = 4242;
constexpr int archetypesPerCategory = 8;
// Eight archetypes times nine variants give 72 presets per category, after the one hand-made
// preset at the front.
constexpr int variantsPerArchetype = 9; // variant 0 is the archetype itself
// The top-layer draw yields topidx 1 to 67; 0 is left for no top layer.
constexpr uint32_t topBankSize = 67;

struct Archetype
{
    float fstart, fend, tsweep, vsweep, tend, tdecay, click, tone;
    // No row of the archetype table gives a ninth value, so every archetype passes volume 0 to
    // makeArchetypeValues.
    float volume = 0.0f;
};

using CategoryArchetypes = std::array<Archetype, archetypesPerCategory>;

// Archetypes { fstart, fend, tsweep, vsweep, tend, tdecay, click, tone }
constexpr std::array<CategoryArchetypes, numFactoryCategories> archetypes { {
    { {
        // House
        { 500.0f, 48.0f, 45.0f, 0.3f, 90.0f, 220.0f, 0.2f, 9000.0f },
        { 800.0f, 50.0f, 35.0f, 0.25f, 60.0f, 160.0f, 0.35f, 12000.0f },
        { 350.0f, 45.0f, 60.0f, 0.35f, 120.0f, 320.0f, 0.12f, 6500.0f },
        { 1200.0f, 52.0f, 28.0f, 0.22f, 50.0f, 140.0f, 0.4f, 14000.0f },
        { 600.0f, 55.0f, 40.0f, 0.28f, 70.0f, 190.0f, 0.25f, 10000.0f },
        { 450.0f, 42.0f, 55.0f, 0.32f, 100.0f, 400.0f, 0.15f, 8000.0f },
        { 900.0f, 50.0f, 32.0f, 0.24f, 55.0f, 120.0f, 0.3f, 11000.0f },
        { 700.0f, 47.0f, 50.0f, 0.3f, 85.0f, 260.0f, 0.22f, 9500.0f },
    } },
    { {
        // Techno
        { 1500.0f, 50.0f, 30.0f, 0.2f, 70.0f, 260.0f, 0.35f, 12000.0f },
        { 2500.0f, 48.0f, 24.0f, 0.16f, 60.0f, 200.0f, 0.45f, 14000.0f },
        { 900.0f, 45.0f, 40.0f, 0.26f, 90.0f, 380.0f, 0.25f, 9000.0f },
        { 1800.0f, 52.0f, 26.0f, 0.18f, 55.0f, 160.0f, 0.4f, 13000.0f },
        { 1200.0f, 47.0f, 34.0f, 0.22f, 80.0f, 320.0f, 0.3f, 10000.0f },
        { 3000.0f, 55.0f, 20.0f, 0.14f, 45.0f, 120.0f, 0.5f, 16000.0f },
        { 1000.0f, 44.0f, 45.0f, 0.28f, 100.0f, 450.0f, 0.2f, 8500.0f },
        { 2000.0f, 50.0f, 28.0f, 0.18f, 65.0f, 220.0f, 0.38f, 12000.0f },
    } },
    { {
        // Trance
        { 1400.0f, 52.0f, 32.0f, 0.22f, 60.0f, 170.0f, 0.35f, 12000.0f },
        { 2200.0f, 55.0f, 26.0f, 0.18f, 50.0f, 130.0f, 0.42f, 14000.0f },
        { 1000.0f, 48.0f, 38.0f, 0.25f, 75.0f, 220.0f, 0.28f, 10000.0f },
        { 1800.0f, 50.0f, 30.0f, 0.2f, 55.0f, 150.0f, 0.38f, 13000.0f },
        { 2800.0f, 58.0f, 22.0f, 0.15f, 45.0f, 110.0f, 0.48f, 15000.0f },
        { 1200.0f, 46.0f, 42.0f, 0.26f, 85.0f, 260.0f, 0.24f, 9500.0f },
        { 1600.0f, 53.0f, 28.0f, 0.19f, 52.0f, 140.0f, 0.4f, 12500.0f },
        { 900.0f, 50.0f, 36.0f, 0.24f, 70.0f, 200.0f, 0.3f, 11000.0f },
    } },
    { {
        // Psytrance
        { 4500.0f, 60.0f, 55.0f, 0.16f, 15.0f, 55.0f, 0.4f, 15000.0f },
        { 6500.0f, 62.0f, 65.0f, 0.14f, 12.0f, 45.0f, 0.45f, 16000.0f },
        { 3500.0f, 58.0f, 48.0f, 0.18f, 20.0f, 70.0f, 0.35f, 13000.0f },
        { 8000.0f, 65.0f, 75.0f, 0.12f, 10.0f, 40.0f, 0.5f, 17000.0f },
        { 5000.0f, 55.0f, 60.0f, 0.15f, 18.0f, 60.0f, 0.38f, 14000.0f },
        { 4000.0f, 60.0f, 50.0f, 0.17f, 16.0f, 65.0f, 0.36f, 14000.0f },
        { 7000.0f, 63.0f, 70.0f, 0.13f, 12.0f, 42.0f, 0.48f, 16000.0f },
        { 3000.0f, 56.0f, 45.0f, 0.2f, 22.0f, 80.0f, 0.32f, 12000.0f },
    } },
    { {
        // Hardstyle
        { 5500.0f, 55.0f, 70.0f, 0.18f, 40.0f, 240.0f, 0.4f, 12000.0f },
        { 7500.0f, 58.0f, 85.0f, 0.15f, 35.0f, 200.0f, 0.45f, 13000.0f },
        { 4000.0f, 52.0f, 60.0f, 0.2f, 50.0f, 300.0f, 0.35f, 11000.0f },
        { 9000.0f, 60.0f, 95.0f, 0.13f, 30.0f, 170.0f, 0.5f, 15000.0f },
        { 6000.0f, 50.0f, 75.0f, 0.17f, 45.0f, 280.0f, 0.38f, 12000.0f },
        { 5000.0f, 56.0f, 65.0f, 0.19f, 42.0f, 260.0f, 0.36f, 11500.0f },
        { 8000.0f, 62.0f, 90.0f, 0.14f, 32.0f, 190.0f, 0.46f, 14000.0f },
        { 4500.0f, 54.0f, 62.0f, 0.21f, 48.0f, 320.0f, 0.34f, 10500.0f },
    } },
    { {
        // Dubstep
        { 2000.0f, 45.0f, 25.0f, 0.2f, 40.0f, 90.0f, 0.45f, 13000.0f },
        { 3000.0f, 48.0f, 20.0f, 0.16f, 35.0f, 70.0f, 0.55f, 15000.0f },
        { 1500.0f, 42.0f, 30.0f, 0.24f, 50.0f, 120.0f, 0.38f, 11000.0f },
        { 2500.0f, 50.0f, 22.0f, 0.18f, 38.0f, 80.0f, 0.5f, 14000.0f },
        { 1200.0f, 40.0f, 34.0f, 0.26f, 55.0f, 150.0f, 0.32f, 9500.0f },
        { 3500.0f, 52.0f, 18.0f, 0.15f, 30.0f, 60.0f, 0.58f, 16000.0f },
        { 1800.0f, 46.0f, 26.0f, 0.21f, 45.0f, 100.0f, 0.42f, 12000.0f },
        { 2200.0f, 44.0f, 28.0f, 0.2f, 42.0f, 110.0f, 0.44f, 12500.0f },
    } },
    { {
        // DnB
        { 1800.0f, 55.0f, 22.0f, 0.18f, 30.0f, 70.0f, 0.5f, 14000.0f },
        { 2800.0f, 60.0f, 18.0f, 0.14f, 25.0f, 55.0f, 0.58f, 16000.0f },
        { 1200.0f, 50.0f, 28.0f, 0.22f, 38.0f, 95.0f, 0.4f, 12000.0f },
        { 2200.0f, 58.0f, 20.0f, 0.16f, 28.0f, 60.0f, 0.52f, 15000.0f },
        { 1500.0f, 52.0f, 25.0f, 0.2f, 34.0f, 85.0f, 0.44f, 13000.0f },
        { 3200.0f, 62.0f, 16.0f, 0.13f, 22.0f, 48.0f, 0.6f, 17000.0f },
        { 1000.0f, 48.0f, 30.0f, 0.24f, 40.0f, 110.0f, 0.36f, 11000.0f },
        { 2500.0f, 56.0f, 21.0f, 0.17f, 26.0f, 65.0f, 0.54f, 14500.0f },
    } },
    { {
        // Trap
        { 400.0f, 35.0f, 40.0f, 0.3f, 80.0f, 900.0f, 0.25f, 7000.0f },
        { 600.0f, 38.0f, 35.0f, 0.26f, 70.0f, 700.0f, 0.32f, 8500.0f },
        { 300.0f, 30.0f, 50.0f, 0.34f, 100.0f, 1200.0f, 0.18f, 6000.0f },
        { 800.0f, 40.0f, 30.0f, 0.24f, 60.0f, 550.0f, 0.38f, 10000.0f },
        { 500.0f, 33.0f, 45.0f, 0.3f, 90.0f, 1000.0f, 0.22f, 7000.0f },
        { 350.0f, 28.0f, 55.0f, 0.36f, 110.0f, 1400.0f, 0.15f, 5500.0f },
        { 700.0f, 42.0f, 32.0f, 0.25f, 65.0f, 620.0f, 0.34f, 9000.0f },
        { 450.0f, 36.0f, 42.0f, 0.29f, 85.0f, 820.0f, 0.26f, 7500.0f },
    } },
} };

// Chance that a preset of the category gets a top-layer sample.
constexpr std::array<float, numFactoryCategories> topLayerProbabilities { 0.45f, 0.4f,  0.35f, 0.3f,
                                                                          0.25f, 0.35f, 0.4f,  0.15f };

// Sixteen adjectives and sixteen nouns give 256 plain names per category; some words recur across
// categories, and names are kept unique across all of them.
constexpr std::size_t wordsPerList = 16;
using WordList = std::array<const char*, wordsPerList>;

constexpr std::array<WordList, numFactoryCategories> adjectives { {
    { "Deep", "Warm", "Dusty", "Classic", "Jackin", "Soulful", "Filtered", "Chunky", "Smooth", "Late", "Sunset",
      "Vinyl", "Groovy", "Plump", "Velvet", "Bumpin" },
    { "Concrete", "Industrial", "Hypnotic", "Raw", "Modular", "Berlin", "Acid", "Warehouse", "Rolling", "Dark",
      "Analog", "Slammin", "Bunker", "Iron", "Driving", "Granite" },
    { "Uplifting", "Euphoric", "Progressive", "Silver", "Radiant", "Cosmic", "Anthem", "Crystal", "Balearic", "Skyline",
      "Neon", "Airy", "Prime", "Lifted", "Stellar", "Iberian" },
    { "Forest", "Twisted", "Fullon", "Goa", "Neural", "Plasma", "Zenon", "Dark", "Hitech", "Fractal", "Astral",
      "Tribal", "Morning", "Psycho", "Liquid", "Alien" },
    { "Raw", "Euphoric", "Brutal", "Reversed", "Militant", "Gated", "Uptempo", "Colossal", "Thunder", "Savage",
      "Crunchy", "Titan", "Heavy", "Defiant", "Rebel", "Molten" },
    { "Wobbly", "Filthy", "Deep", "Riddim", "Murky", "Heavy", "Gnarly", "Swampy", "Bristol", "Midnight", "Rude",
      "Grimy", "Hollow", "Serrated", "Toxic", "Crooked" },
    { "Rolling", "Liquid", "Neuro", "Jungle", "Jump", "Technoid", "Foggy", "Rinsed", "Amen", "Darkside", "Crisp",
      "Shadow", "Steppin", "Ragga", "Minimal", "Clinical" },
    { "Booming", "Sub", "Dirty", "Southern", "Icy", "Purple", "Slowed", "Heavy", "Drippin", "Smoked", "Velvet",
      "Midnight", "Golden", "Phantom", "Chromed", "Lowdown" },
} };

constexpr std::array<WordList, numFactoryCategories> nouns { {
    { "Groove", "Bump", "Thump", "Basement", "Loft", "Pump", "Stomp", "Roller", "Shuffle", "Body", "Heat", "Session",
      "Sole", "Move", "Strut", "Boogie" },
    { "Rumble", "Pounder", "Piston", "Hammer", "Floor", "Machine", "Vault", "Engine", "Slam", "Pulse", "Grid",
      "Furnace", "Cellar", "Turbine", "Drum", "Circuit" },
    { "Surge", "Rush", "Peak", "Drive", "Flight", "Dawn", "Orbit", "Wave", "Spark", "Riser", "Pulse", "Arena", "Summit",
      "Glow", "Ascent", "Comet" },
    { "Zap", "Snap", "Poke", "Needle", "Stomper", "Bounce", "Trigger", "Dart", "Laser", "Whip", "Pulse", "Kicker",
      "Spike", "Bolt", "Pin", "Jab" },
    { "Punch", "Slam", "Cannon", "Impact", "Hammer", "Anvil", "Quake", "Blast", "Stampede", "Rampage", "Onslaught",
      "Fury", "Piston", "Breaker", "Riot", "Thunder" },
    { "Thock", "Knock", "Punch", "Slap", "Chest", "Bruiser", "Wub", "Skank", "Drop", "Crank", "Snap", "Clout", "Wallop",
      "Jab", "Dent", "Thud" },
    { "Tick", "Stepper", "Roller", "Punch", "Clip", "Break", "Snap", "Rinse", "Pressure", "Dread", "Flex", "Stab",
      "Chop", "Bounce", "Strike", "Knock" },
    { "Boom", "Eight", "Slide", "Knock", "Rumble", "Bass", "Drop", "Bounce", "Glide", "Thump", "Woofer", "Trunk",
      "Quake", "Growl", "Hit", "Sub" },
} };

// After this many plain pairs are taken, names fall back to a numeric suffix so the loop always
// ends.
constexpr int maxPlainNameAttempts = 60;

//==========================================================================
Preset makeAcidCellar()
{
    using namespace ParamIndex;
    // Starts from the defaults, so every parameter not set here keeps its default value.
    auto v = defaultSoundValues();
    v[fstart] = 2141.0f;
    v[fend] = 59.7f;
    v[tsweep] = 25.0f;
    v[vsweep] = 0.17f;
    v[tend] = 37.0f;
    v[tdecay] = 153.0f;
    v[click] = 0.49f;
    // Category 1, and its name is added to the used set before generation, so no generated preset
    // can take it.
    return { juce::String ("Acid Cellar"), 1, v };
}

// The archetype's sound; everything it leaves open starts at the parameter's default.
PresetValues makeArchetypeValues (const Archetype& q)
{
    using namespace ParamIndex;
    // Only the eight sweep and tone values plus volume come from the archetype; the equaliser and
    // top layer are set by later draws.
    auto v = defaultSoundValues();

    v[fstart] = q.fstart;
    v[fend] = q.fend;
    v[tsweep] = q.tsweep;
    v[vsweep] = q.vsweep;
    v[tend] = q.tend;
    v[tdecay] = q.tdecay;
    v[click] = q.click;
    v[tone] = q.tone;
    v[volume] = q.volume;
    return v;
}

// Each draw is its own statement: the order of draws is part of the
// preset list, and argument evaluation order is unspecified in C++.

void chooseTopLayer (PresetValues& v, float probability, PresetRandom& random)
{
    using namespace ParamIndex;

    // One draw decides; only a preset that gets a top layer consumes the two further draws for
    // index and level.
    if (random.nextFloat() < probability)
    {
        v[topidx] = static_cast<float> (random.nextInt (topBankSize) + 1);
        // Level lies between 0.25 and 0.55.
        v[toplevel] = random.nextFloat() * 0.3f + 0.25f;
    }
    else
    {
        // Written explicitly so the preset holds the defaults whatever the values were before.
        v[topidx] = parameterInfo (topidx).defaultValue;
        v[toplevel] = parameterInfo (toplevel).defaultValue;
    }
}

void chooseEqualiser (PresetValues& v, PresetRandom& random)
{
    using namespace ParamIndex;
    // A single draw picks one of five outcomes: about 7% high cut, 6% low peak cut, 5% low cut, 6%
    // gentle shelf boosts, and the remaining 76% leave the equaliser at its defaults.
    const auto u = random.nextFloat();

    if (u < 0.07f)
    {
        v[eqrtype] = choiceValue (BandType::cut);
        // High cut between 1500 and 8000 Hz.
        v[eqrfreq] = random.nextFloat() * 6500.0f + 1500.0f;
    }
    else if (u < 0.13f)
    {
        v[eqltype] = choiceValue (BandType::peak); // used as a cut
        v[eqlfreq] = random.nextFloat() * 700.0f + 250.0f;
        // Gain between -5 and -12 dB at 250 to 950 Hz, with Q 1.5 to 4.
        v[eqlgain] = -(random.nextFloat() * 7.0f + 5.0f);
        v[eqlq] = random.nextFloat() * 2.5f + 1.5f;
    }
    else if (u < 0.18f)
    {
        v[eqltype] = choiceValue (BandType::cut);
        // Low cut between 22 and 36 Hz.
        v[eqlfreq] = random.nextFloat() * 14.0f + 22.0f;
    }
    else if (u < 0.24f)
    {
        // Gentle boosts on both shelves; the band types stay shelves.
        v[eqlgain] = random.nextFloat() * 4.0f + 2.0f;
        // Gain is drawn before frequency here; swapping the two draws would change every later
        // preset. Low shelf gains 2 to 6 at 60 to 100 Hz, high shelf 2 to 5 at 4000 to 10000 Hz.
        v[eqlfreq] = random.nextFloat() * 40.0f + 60.0f;
        v[eqrgain] = random.nextFloat() * 3.0f + 2.0f;
        v[eqrfreq] = random.nextFloat() * 6000.0f + 4000.0f;
    }
}

float clampValue (float x, float lo, float hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

float drawSpread (PresetRandom& random)
{
    // Maps [0, 1) to [-1, 1), used as a symmetric spread around an archetype value.
    return 2.0f * random.nextFloat() - 1.0f; // -1 ... 1
}

// 2^x correctly rounded to float. C libraries differ in the last place of
// powf and exp2f (glibc's is off for one of the exponents used here), so the
// power is taken in double, where every exponent used lies far from a float
// rounding boundary, and rounded once.
float powerOfTwo (float x)
{
    return static_cast<float> (std::exp2 (static_cast<double> (x)));
}

// base * 2^(r * octaves), in float apart from the power itself.
float scaleByOctaves (float base, float r, float octaves)
{
    // With octaves 0.5 and r = 1, a base of 500 becomes 500 * 2^0.5, about 707.1; r = -1 gives
    // about 353.6.
    return base * powerOfTwo (r * octaves);
}

// Draws eight spreads in a fixed order, one per parameter, and clamps each result to a fixed range
// for that parameter. Only variants above 0 reach this, so variant 0 keeps the archetype's sweep
// and tone exactly.
void varyAroundArchetype (PresetValues& v, const Archetype& q, PresetRandom& random)
{
    using namespace ParamIndex;
    float r = 0.0f;

    r = drawSpread (random);
    // Start frequency moves within half an octave either way, then is held to 100 to 12000 Hz.
    v[fstart] = clampValue (scaleByOctaves (q.fstart, r, 0.5f), 100.0f, 12000.0f);
    r = drawSpread (random);
    // End frequency moves by up to 10% linearly: an archetype value of 48 lands between 43.2 and
    // 52.8 Hz.
    v[fend] = clampValue (q.fend + r * (q.fend * 0.1f), 20.0f, 200.0f);
    r = drawSpread (random);
    // Times and tone move within 0.4 octave, a factor of about 0.76 to 1.32.
    v[tsweep] = clampValue (scaleByOctaves (q.tsweep, r, 0.4f), 3.0f, 500.0f);
    r = drawSpread (random);
    // Linear offsets: vsweep by up to 0.05, click below by up to 0.12, each clamped to its range.
    v[vsweep] = clampValue (q.vsweep + r * 0.05f, 0.05f, 1.0f);
    r = drawSpread (random);
    v[tend] = clampValue (scaleByOctaves (q.tend, r, 0.4f), 1.0f, 500.0f);
    r = drawSpread (random);
    v[tdecay] = clampValue (scaleByOctaves (q.tdecay, r, 0.4f), 10.0f, 2000.0f);
    r = drawSpread (random);
    v[click] = clampValue (q.click + r * 0.12f, 0.0f, 1.0f);
    r = drawSpread (random);
    v[tone] = clampValue (scaleByOctaves (q.tone, r, 0.4f), 500.0f, 20000.0f);
}

// Builds "Adjective Noun" from the category's lists; category must index the lists, which the
// assert checks in debug builds.
std::string drawWordPair (int32_t category, PresetRandom& random)
{
    assert (category >= 0 && category < numFactoryCategories);

    const auto& categoryAdjectives = adjectives[static_cast<std::size_t> (category)];
    const auto& categoryNouns = nouns[static_cast<std::size_t> (category)];

    // The noun is drawn before the adjective; the draw order is part of the generated names and
    // must stay as it is.
    const auto noun = random.nextInt (static_cast<uint32_t> (categoryNouns.size()));
    const auto adjective = random.nextInt (static_cast<uint32_t> (categoryAdjectives.size()));

    return std::string (categoryAdjectives[adjective]) + " " + categoryNouns[noun];
}

// True only when the name was not already in the set; inserting and testing in one step keeps a
// name from being taken twice.
bool claimName (const std::string& name, PresetNameSet& usedNames)
{
    return usedNames.insert (name).second;
}

// Draws in the order top layer, equaliser, variation, name; that order fixes which random values
// each preset receives.
Preset makeFactoryPreset (int32_t category, const Archetype& q, int variant, PresetRandom& random,
                          PresetNameSet& usedNames)
{
    auto values = makeArchetypeValues (q);
    chooseTopLayer (values, topLayerProbabilities[static_cast<std::size_t> (category)], random);
    chooseEqualiser (values, random);

    // Variant 0 skips the eight variation draws, so it consumes fewer values than the other
    // variants.
    if (variant > 0)
        varyAroundArchetype (values, q, random);

    const auto name = makeUniquePresetName (category, random, usedNames);
    return { juce::String (name), category, values };
}
} // namespace

//==============================================================================
std::string makeUniquePresetName (int32_t category, PresetRandom& random, PresetNameSet& usedNames)
{
    // Tries up to 60 fresh pairs; each failed attempt still uses two draws.
    for (int attempt = 0; attempt < maxPlainNameAttempts; ++attempt)
    {
        auto candidate = drawWordPair (category, random);

        if (claimName (candidate, usedNames))
            return candidate;
    }

    // After that, each attempt draws a new pair and appends the next number, starting at 2, until
    // a name is free; with a growing suffix a free name is eventually found.
    for (int suffix = 2;; ++suffix)
    {
        auto candidate = drawWordPair (category, random) + " " + std::to_string (suffix);

        if (claimName (candidate, usedNames))
            return candidate;
    }
}

std::vector<Preset> generateFactoryPresets()
{
    std::vector<Preset> presets;
    // Capacity for the full list, so the vector does not reallocate while presets are added.
    presets.reserve (static_cast<std::size_t> (numFactoryPresets));

    // One generator for the whole list: each preset's draws continue from where the previous
    // preset's ended.
    PresetRandom random (factorySeed);
    PresetNameSet usedNames;

    presets.push_back (makeAcidCellar());
    usedNames.insert (presets.back().name.toStdString());

    // Category-major order: each archetype's nine variants are contiguous, so a preset's index
    // follows from category, archetype and variant.
    for (int32_t category = 0; category < numFactoryCategories; ++category)
        for (const auto& archetype : archetypes[static_cast<std::size_t> (category)])
            for (int variant = 0; variant < variantsPerArchetype; ++variant)
                presets.push_back (makeFactoryPreset (category, archetype, variant, random, usedNames));

    return presets;
}

const std::vector<Preset>& getFactoryPresets()
{
    // Generated on the first call only; the language makes this initialisation thread-safe, and
    // later calls return the same list.
    static const std::vector<Preset> presets = generateFactoryPresets();
    return presets;
}
