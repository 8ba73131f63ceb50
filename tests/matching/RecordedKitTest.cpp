/*
 * Checks kicks recorded from real kits against the matcher. One test reads every kick in the set
 * and confirms each is at 44.1 or 48 kHz, passes the kick check and holds a single uncut hit. A
 * slow test matches two of them and compares the match's distance with that of the default kick.
 * Both skip, reporting what is missing, when the recordings are absent.
 */
#include <gtest/gtest.h>

#include "RecordedKicks.h"
#include "engine/EqualsExactly.h"
#include "matching/FirstHit.h"
#include "matching/KickAnalysis.h"
#include "matching/KickDistance.h"
#include "matching/KickMatcher.h"
#include "matching/Resampling.h"

// Kicks recorded from drum machines and acoustic kits (Debian's hydrogen-drumkits).
namespace
{
using namespace kickmatch;
using namespace matchreferences;

// Expands to an unbraced if that ends in GTEST_SKIP, which returns from the test, so it goes first
// in a test body as a statement of its own.
#define SKIP_WITHOUT_RECORDED_KICKS()                                                                                  \
    if (const auto missing = recordedKicksMissing(); missing.isNotEmpty())                                             \
    GTEST_SKIP() << missing

// How close the matched kick, rendered as its preset plays it (with its envelopes),
// sounds to the reference.
float distanceOf (const RecordedKick& kick, const KickParams& matched,
                  const std::vector<EnvelopePoint>& ampEnvelope = {},
                  const std::vector<EnvelopePoint>& pitchEnvelope = {})
{
    // Both the reference and the render are analysed by one analyser at the render rate, so their
    // levels can be compared.
    const auto reference =
        resample (kick.samples.data(), static_cast<int> (kick.samples.size()), kick.rate, sampleRate);
    KickAnalyser analyser (sampleRate);
    const auto wanted = analyser.analyse (reference.data(), static_cast<int> (reference.size()));
    const auto played = renderOwn (matched, nullptr, ampEnvelope, pitchEnvelope);
    return levelDistance (wanted.levels, analyser.analyse (played.data(), static_cast<int> (played.size())).levels);
}
} // namespace

TEST (RecordedKit, EveryKickOfTheSetIsReadAndHeardAsAKick)
{
    SKIP_WITHOUT_RECORDED_KICKS();
    for (const auto& kick : recordedKicks())
    {
        SCOPED_TRACE (kick.name);
        ASSERT_GT (kick.samples.size(), 0u) << "not read";
        EXPECT_TRUE (equalsExactly (kick.rate, 44100.0) || equalsExactly (kick.rate, 48000.0));
        EXPECT_EQ (checkKick (kick.samples.data(), static_cast<int> (kick.samples.size()), kick.rate), KickCheck::kick);
        // A cut would mean a second hit was found and the kick trimmed before it.
        EXPECT_FALSE (firstHitOf (kick.samples.data(), static_cast<int> (kick.samples.size()), kick.rate).cut)
            << "one hit, heard whole";
    }
}

TEST (RecordedKitSlow, AMachineKickAndAnAcousticKickComeFarCloserThanTheDefaultKick)
{
    SKIP_WITHOUT_RECORDED_KICKS();
    for (const auto* path : { "ElectricEmpireKit/EE_Kick_Hard_1.flac", "BJA_Pacific/BD_01.aiff" })
    {
        SCOPED_TRACE (path);
        const auto kick = readRecordedKick (path);
        const auto match = matchKick (kick.samples.data(), static_cast<int> (kick.samples.size()), kick.rate);
        ASSERT_EQ (match.check, KickCheck::kick);
        const float distance = distanceOf (kick, match.params, match.ampEnvelope, match.pitchEnvelope);
        EXPECT_LE (distance, 6.5f);
        // Beyond the 6.5 bound, the match must beat the default settings by a margin of 3.
        EXPECT_LT (distance, distanceOf (kick, KickParams {}) - 3.0f);
    }
}
