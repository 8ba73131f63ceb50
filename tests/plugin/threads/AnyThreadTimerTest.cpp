#include <gtest/gtest.h>

#include "MessagePump.h"
#include "plugin/AnyThreadTimer.h"

#include <atomic>
#include <chrono>
#include <thread>

using messagepump::pumpMessages;

// A host deletes an instance on a thread of its own while the message thread (this one) is
// inside the instance's timer: stopping must wait for the callback, and none may follow.
TEST (AnyThreadTimer, StoppedOffTheMessageThreadWaitsForItsCallback)
{
    std::atomic<bool> inCallback { false }, release { false }, stopReturned { false };
    std::atomic<int> calls { 0 };
    auto timer = std::make_unique<AnyThreadTimer> (
        [&]
        {
            inCallback = true;
            while (! release)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ++calls;
            inCallback = false;
        });
    timer->start (1);

    int callsWhenStopped = -1;
    std::thread host (
        [&]
        {
            while (! inCallback)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            timer->stop();
            callsWhenStopped = calls;
            stopReturned = true;
        });

    // Runs the first callback, which holds on until the host is waiting in stop().
    std::thread releaser (
        [&]
        {
            while (! inCallback)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            EXPECT_FALSE (stopReturned);
            release = true;
        });
    while (! release || inCallback)
        pumpMessages (5);
    host.join();
    releaser.join();

    // A tick that takes the timer's lock before stop() does still runs (stop() waits for
    // it); after stop() returned none may.
    EXPECT_GE (callsWhenStopped, 1);
    pumpMessages (50); // deletes the JUCE timer here, and would run any further callback
    EXPECT_EQ (calls, callsWhenStopped);
    timer.reset();
}

TEST (AnyThreadTimer, CallsBackOnTheMessageThreadUntilStopped)
{
    std::atomic<int> calls { 0 };
    bool onMessageThread = true;
    AnyThreadTimer timer (
        [&]
        {
            onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++calls;
        });
    timer.start (5);
    for (int i = 0; i < 200 && calls < 3; ++i)
        pumpMessages (5);
    timer.stop();
    const int stoppedAt = calls;
    pumpMessages (30);

    EXPECT_GE (stoppedAt, 3);
    EXPECT_EQ (calls, stoppedAt);
    EXPECT_TRUE (onMessageThread);
}
