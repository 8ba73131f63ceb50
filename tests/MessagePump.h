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

namespace messagepump
{
// Runs the message loop for `ms` milliseconds: timers, posted calls and window events.
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (! dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until `condition` holds, for at most `timeoutMs`; returns whether it held.
// Timers are late on a busy machine, so tests wait for what a timer does, not for a time.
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
} // namespace messagepump
