#include "PreviewWorker.h"

PreviewWorker::PreviewWorker (ScreenPreview& shownPreview) : juce::Thread ("Ostrada preview"), shown (shownPreview)
{
    startThread();
}

PreviewWorker::~PreviewWorker()
{
    signalThreadShouldExit();
    wake.signal();
    // A render takes milliseconds; the wait is only bounded against a hung thread.
    stopThread (10000);
    cancelPendingUpdate();
}

void PreviewWorker::request (PreviewSource source)
{
    {
        const juce::ScopedLock sl (lock);
        std::swap (waiting, source); // the older request, if any, is released outside the lock
        waitingRequest = ++latest;
        hasWaiting = true;
    }
    wake.signal();
}

void PreviewWorker::dropPending()
{
    const juce::ScopedLock sl (lock);
    hasWaiting = false;
    shownRequest = ++latest;
}

bool PreviewWorker::hasTakenLatest() const
{
    const juce::ScopedLock sl (lock);
    return ! hasWaiting;
}

void PreviewWorker::setRender (Render newRender)
{
    const juce::ScopedLock sl (lock);
    std::swap (render, newRender);
}

void PreviewWorker::run()
{
    while (! threadShouldExit())
    {
        wake.wait (-1);

        PreviewSource source;
        Render renderNow;
        juce::uint64 request = 0;
        {
            const juce::ScopedLock sl (lock);
            if (! hasWaiting)
                continue;
            std::swap (source, waiting);
            request = waitingRequest;
            hasWaiting = false;
            renderNow = render;
        }
        if (threadShouldExit())
            break;

        renderNow (source, rendering);
        {
            const juce::ScopedLock sl (lock);
            finished.swap (rendering);
            finishedRequest = request;
        }
        triggerAsyncUpdate();
    }
}

void PreviewWorker::handleAsyncUpdate()
{
    {
        // Shown even while a newer request renders, or a screen that changes on every tick
        // would never get one; but never after a newer one, nor over one rendered here.
        const juce::ScopedLock sl (lock);
        if (finishedRequest <= shownRequest)
            return;
        shown.swap (finished);
        shownRequest = finishedRequest;
    }
    if (onShown)
        onShown();
}
