#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One clock for all of an editor's periodic work. While the editor is on screen it runs on
// the window's own refresh (the display's vertical blank, which the window wakes for anyway),
// so an idle editor adds no wake-ups of its own beyond a check every half second that the
// refresh goes on; off screen it falls back to a 16 ms timer. Each part ticks on every
// frame, or once its period has come round to the nearest frame.
class FrameTicker : private juce::Timer, private juce::ComponentListener
{
public:
    static constexpr int fallbackFrameMs = 16;

    explicit FrameTicker (juce::Component& shownIn);
    ~FrameTicker() override;

    // A period of 0 ticks on every frame. Add them all before start().
    void add (double periodMs, std::function<void()> tick);
    void start();
    void stop();

    // One frame at `nowMs` (a millisecond clock): each tick whose time has come.
    void advance (double nowMs);

private:
    void timerCallback() override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void frame();
    void refreshed();

    struct Part
    {
        double periodMs;
        std::function<void()> tick;
        double lastMs;
    };
    juce::Component& owner;
    std::vector<Part> parts;
    juce::VBlankAttachment vblank;
    bool running = false;
    bool refreshSeen = false;
    // How often, on screen, the timer checks that the window still refreshes.
    static constexpr int watchMs = 500;
    double lastFrameMs = -1.0;

    JUCE_DECLARE_NON_COPYABLE (FrameTicker)
};
