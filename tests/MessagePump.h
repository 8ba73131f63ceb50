#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own message pump on Linux; runs one pending message, or returns false when none.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace messagepump
{
// Runs the message loop for `ms` milliseconds: timers, posted calls and window events.
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Runs the message loop until `condition` holds, for at most `timeoutMs`; returns whether it held.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
} // namespace messagepump
