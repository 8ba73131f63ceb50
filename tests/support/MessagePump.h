#pragma once

#include <juce_events/juce_events.h>

// JUCE's own message pump on Linux: runs one pending message, or returns false when none.
// Its public wrapper, MessageManager::runDispatchLoopUntil, exists only in builds that permit
// modal loops, which the plug-in does not (the tests run the plug-in's own compiled JUCE).
// JUCE 8 moved the function into its detail namespace.
#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace messagepump
{
using juce::detail::dispatchNextMessageOnSystemQueue;
}
#else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace messagepump
{
using juce::dispatchNextMessageOnSystemQueue;
}
#endif

// Tests wait for what they need to have happened, never for a time that a busy machine can
// overrun. Only a check that something does NOT happen needs a bound: a number of ticks of
// the timer that would make it happen, or else a time.
namespace messagepump
{
// Runs the message loop for `ms` milliseconds: timers, posted calls and window events. Only
// for checks that something does not happen within that time.
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (! dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs what is already waiting: posted calls, deletions left for later, window events, a due
// timer, and whatever those post in turn, until nothing is pending. The time limit only
// guards against a loop that keeps posting.
inline void pumpPendingMessages (int limitMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);
    while (dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end)
    {
    }
}

// Runs the message loop until `condition` holds, for at most `timeoutMs`; returns whether it held.
// Timers are late on a busy machine, so the timeout is generous: only a failing test waits it out.
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

// Runs the message loop until a timer of `periodMs`, started here, has ticked `ticks` times.
// Timers fire in the order they fall due and are re-armed when they fire, so any timer of the
// same period that was already running has ticked at least `ticks - 1` times by then: a wait
// counted in a component's own ticks, which a busy machine stretches along with them.
inline bool pumpTicks (int periodMs, int ticks, int timeoutMs = 5000)
{
    struct TickCounter : juce::Timer
    {
        void timerCallback() override { ++count; }
        int count = 0;
    } counter;
    counter.startTimer (periodMs);
    return pumpUntil ([&counter, ticks] { return counter.count >= ticks; }, timeoutMs);
}
} // namespace messagepump
