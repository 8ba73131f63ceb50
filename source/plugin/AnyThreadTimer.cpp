/*
 * Wraps a juce::Timer in a shared block with a mutex and the callback. Stopping from any thread
 * clears the callback under that lock, and the timer itself is released on the message thread.
 */
#include "AnyThreadTimer.h"

struct AnyThreadTimer::Shared : juce::Timer
{
    void timerCallback() override
    {
        // Held for the whole callback, so stop blocks until a running callback returns.
        const std::lock_guard<std::mutex> lock (mutex);
        if (callback)
            callback();
    }

    std::mutex mutex;
    std::function<void()> callback;
};

AnyThreadTimer::AnyThreadTimer (std::function<void()> callback) : shared (std::make_shared<Shared>())
{
    shared->callback = std::move (callback);
}

AnyThreadTimer::~AnyThreadTimer()
{
    stop();
}

void AnyThreadTimer::start (int intervalMs)
{
    shared->startTimer (intervalMs);
}

void AnyThreadTimer::stop()
{
    // A second stop, such as the destructor after an explicit one, finds shared already moved out
    // or reset.
    if (shared == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        shared->callback = nullptr;
    }

    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
    {
        shared.reset();
        return;
    }

    // The last reference goes with the message, run or discarded at shutdown.
    auto timer = std::move (shared);
    if (! juce::MessageManager::callAsync ([timer] { timer->stopTimer(); }))
        timer->stopTimer(); // no message loop is left to call it
}
