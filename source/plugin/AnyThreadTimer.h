#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

// A timer whose callback runs on the message thread and whose owner may be destroyed on any
// thread. A host may delete a plug-in on a thread of its own while the message thread is
// inside a juce::Timer's callback, and a juce::Timer stopped off the message thread does not
// wait for that. Stopping this one waits for a running callback; the JUCE timer beneath is
// then deleted on the message thread.
class AnyThreadTimer
{
public:
    explicit AnyThreadTimer (std::function<void()> callback);
    ~AnyThreadTimer();

    void start (int intervalMs);

    // After this returns the callback is not running and never runs again.
    void stop();

private:
    struct Shared;
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (AnyThreadTimer)
};
