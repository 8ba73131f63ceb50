#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// A value that one thread replaces while another copies it, as when a host saves the state
// on its own thread while the editor loads a sample: a reader sees the old or the new value,
// never a partly replaced one. Never used on the audio thread.
template <typename Value>
class LockedValue
{
public:
    Value get() const
    {
        const juce::ScopedLock lock (mutex);
        return value;
    }

    void set (Value newValue)
    {
        {
            const juce::ScopedLock lock (mutex);
            std::swap (value, newValue);
        }
        // newValue now holds the old value, released here outside the lock.
    }

private:
    juce::CriticalSection mutex;
    Value value {};
};
