#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "matching/KickMatcher.h"

using namespace kickmatch;

// A generation's candidates are scored on several threads at once: the match is the same,
// to the bit, whatever their number. Run under ThreadSanitizer too.
TEST (ParallelMatch, TheMatchIsTheSameWhateverTheNumberOfThreads)
{
    const auto reference = matchreferences::renderOther (matchreferences::otherKicks (1)[0]);
    const auto matchWith = [&reference] (int threads)
    {
        MatchSettings settings;
        settings.evaluations = 700;
        settings.threads = threads;
        return matchKick (reference.data(), static_cast<int> (reference.size()), matchreferences::sampleRate, settings);
    };

    const auto alone = matchWith (1);
    ASSERT_EQ (alone.check, KickCheck::kick);
    for (const int threads : { 2, 3 })
    {
        const auto together = matchWith (threads);
        EXPECT_EQ (together.params.values, alone.params.values) << threads;
        EXPECT_EQ (together.score.distance, alone.score.distance) << threads;
        EXPECT_EQ (together.evaluations, alone.evaluations) << threads;
    }
}
