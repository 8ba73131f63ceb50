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
} // namespace messagepump
