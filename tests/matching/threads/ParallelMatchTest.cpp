#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "matching/KickMatcher.h"

#include <thread>

using namespace kickmatch;

// A generation's candidates are scored on several threads at once: the match is the same,
// to the bit, whatever their number. A short kick is heard whole all along; a ringing one
// is heard to 1.6 s first and whole from the last search on. Run under ThreadSanitizer too.
TEST (ParallelMatch, TheMatchIsTheSameWhateverTheNumberOfThreads)
{
    auto ringing = matchreferences::otherKicks (1)[0];
    ringing.decayMs = 400.0;
    for (const auto& kick : { matchreferences::otherKicks (1)[0], ringing })
    {
        const auto reference = matchreferences::renderOther (kick);
        const auto matchWith = [&reference] (int threads)
        {
            MatchSettings settings;
            settings.evaluations = 700;
            settings.threads = threads;
            return matchKick (reference.data(), static_cast<int> (reference.size()), matchreferences::sampleRate,
                              settings);
        };

        const auto alone = matchWith (1);
        ASSERT_EQ (alone.check, KickCheck::kick);
        for (const int threads : { 2, 3 })
        {
            const auto together = matchWith (threads);
            EXPECT_EQ (together.params.values, alone.params.values) << kick.decayMs << " ms, " << threads;
            EXPECT_EQ (together.score.distance, alone.score.distance) << kick.decayMs << " ms, " << threads;
            EXPECT_EQ (together.evaluations, alone.evaluations) << kick.decayMs << " ms, " << threads;
        }
    }
}

// The instrument matches on a worker thread and may stop it at any time: the match counts
// its progress as it goes, and a cancel from another thread ends it early, marked as such.
TEST (ParallelMatch, AMatchFollowedFromAnotherThreadCanBeCancelled)
{
    const auto reference = matchreferences::renderOther (matchreferences::otherKicks (1)[0]);
    MatchControl control;
    MatchSettings settings;
    settings.evaluations = 100000;
    settings.control = &control;

    MatchResult result;
    std::thread worker (
        [&] {
            result = matchKick (reference.data(), static_cast<int> (reference.size()), matchreferences::sampleRate,
                                settings);
        });
    while (control.evaluations.load() < 200)
        std::this_thread::yield();
    const float halfway = control.progress();
    control.cancelled = true;
    worker.join();

    EXPECT_GT (halfway, 0.0f);
    EXPECT_LT (halfway, 0.1f);
    EXPECT_TRUE (result.cancelled);
}
