#include <gtest/gtest.h>

#include "MatchReferenceKicks.h"
#include "MessagePump.h"
#include "SampleFiles.h"
#include "TemporaryHome.h"
#include "plugin/KickProcessor.h"

#include <chrono>

// The match's worker against the message thread that owns it: the hand-over of a result,
// and the waits of a cancel and of a deleted instance.
namespace
{
juce::File writeDefaultKick (const samplefiles::TempFolder& folder)
{
    const auto kick = matchreferences::renderOwn ({});
    const auto file = folder.file ("kick.wav");
    samplefiles::write (file, matchreferences::sampleRate, 1, static_cast<int> (kick.size()),
                        [&kick] (int, int i) { return kick[static_cast<size_t> (i)]; });
    return file;
}
} // namespace

TEST (KickMatchJobThreads, AResultReachesTheMessageThreadAndACancelWaitsForTheWorker)
{
    TemporaryHome home;
    samplefiles::TempFolder folder;
    const auto file = writeDefaultKick (folder);
    KickProcessor processor;
    auto& job = processor.getKickMatch();

    kickmatch::MatchSettings quick;
    quick.evaluations = 100;
    job.start (file, quick);
    ASSERT_TRUE (messagepump::pumpUntil ([&job] { return ! job.isRunning(); }, 120000));
    EXPECT_EQ (processor.getPresetSession().getPresetDisplayName(), "kick");

    job.start (file);
    while (job.getProgress() <= 0.0f)
        juce::Thread::sleep (1);
    job.cancel();
    EXPECT_FALSE (job.isRunning());
    messagepump::pumpPendingMessages();
    EXPECT_EQ (job.getReport().number, 1);
}

TEST (KickMatchJobThreads, DeletingTheProcessorDuringAMatchStopsIt)
{
    TemporaryHome home;
    samplefiles::TempFolder folder;
    const auto file = writeDefaultKick (folder);

    auto processor = std::make_unique<KickProcessor>();
    auto& job = processor->getKickMatch();
    job.start (file);
    while (job.getProgress() <= 0.0f)
        juce::Thread::sleep (1);

    // A whole match on the default settings takes many seconds, many more under a sanitizer;
    // a cancelled one stops within a generation of candidates.
    const auto begin = std::chrono::steady_clock::now();
    processor.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - begin, std::chrono::seconds (10));
    messagepump::pumpPendingMessages();
    EXPECT_FALSE (home.presetFolder().exists());
}
