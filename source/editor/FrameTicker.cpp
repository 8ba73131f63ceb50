#include "FrameTicker.h"

#include <limits>

FrameTicker::FrameTicker (juce::Component& shownIn) : owner (shownIn) {}

FrameTicker::~FrameTicker()
{
    stop();
}

void FrameTicker::add (double periodMs, std::function<void()> tick)
{
    parts.push_back ({ periodMs, std::move (tick), -std::numeric_limits<double>::infinity() });
}

void FrameTicker::start()
{
    if (running)
        return;
    running = true;
    vblank = juce::VBlankAttachment (&owner, [this] { refreshed(); });
    owner.addComponentListener (this);
    startTimer (fallbackFrameMs);
}

void FrameTicker::stop()
{
    if (! running)
        return;
    running = false;
    stopTimer();
    owner.removeComponentListener (this);
    vblank = juce::VBlankAttachment();
}

void FrameTicker::advance (double nowMs)
{
    // A part is due once less than half a frame of its period is left: the nearest frame to
    // its time, whatever the display's rate.
    const double halfFrame = lastFrameMs < 0.0 ? 0.0 : 0.5 * (nowMs - lastFrameMs);
    lastFrameMs = nowMs;
    for (auto& part : parts)
    {
        if (nowMs - part.lastMs + halfFrame < part.periodMs)
            continue;
        part.lastMs = nowMs;
        part.tick();
    }
}

void FrameTicker::frame()
{
    advance (juce::Time::getMillisecondCounterHiRes());
}

void FrameTicker::refreshed()
{
    // The window's refresh drives the frames now; the timer only watches that it goes on.
    refreshSeen = true;
    if (getTimerInterval() != watchMs)
        startTimer (watchMs);
    frame();
}

void FrameTicker::timerCallback()
{
    if (getTimerInterval() != watchMs)
    {
        frame();
        return;
    }
    // A window taken off the desktop stops refreshing without telling its children.
    if (! refreshSeen)
        startTimer (fallbackFrameMs);
    refreshSeen = false;
}

void FrameTicker::componentParentHierarchyChanged (juce::Component&)
{
    // Taken out of its window: the timer takes over at once. (The first refresh of a new
    // window takes over from the timer.)
    if (owner.getPeer() == nullptr && getTimerInterval() != fallbackFrameMs)
        startTimer (fallbackFrameMs);
}
