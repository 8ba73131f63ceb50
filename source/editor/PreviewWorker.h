#pragma once

#include "ScreenPreview.h"

#include <juce_events/juce_events.h>

#include <functional>

// Renders the screen's preview on a thread of its own, so that a knob drag costs the message
// thread only the request and the paint. Only the latest request is kept: a drag never
// queues stale work. A finished preview is swapped into the shown one on the message thread,
// which then hears `onShown`, even while a newer request renders: under changes faster than
// a render the preview lags one render behind but keeps moving. A result older than the one
// shown, or than a preview rendered meanwhile on the message thread, is dropped.
class PreviewWorker : private juce::Thread, private juce::AsyncUpdater
{
public:
    explicit PreviewWorker (ScreenPreview& shown);
    ~PreviewWorker() override;

    // Message thread only, as the rest.
    void request (PreviewSource source);
    // The shown preview was just rendered from the latest state: what is under way is stale.
    void dropPending();
    // A request whose preview is not yet shown.
    bool isPending() const noexcept { return latest != shownRequest; }
    // The worker has taken the latest request and is rendering it, or has done so.
    bool hasTakenLatest() const;

    // How a preview is rendered: renderScreenPreview, unless tests slow it down. A new one
    // is used from the next request the worker takes.
    using Render = std::function<void (const PreviewSource&, ScreenPreview&)>;
    void setRender (Render newRender);

    std::function<void()> onShown;

private:
    void run() override;
    void handleAsyncUpdate() override;

    ScreenPreview& shown;
    juce::uint64 latest = 0, shownRequest = 0; // message thread

    mutable juce::CriticalSection lock; // guards what follows
    PreviewSource waiting;
    juce::uint64 waitingRequest = 0;
    bool hasWaiting = false;
    ScreenPreview finished;
    juce::uint64 finishedRequest = 0;
    Render render = [] (const PreviewSource& source, ScreenPreview& preview) { renderScreenPreview (source, preview); };

    juce::WaitableEvent wake;
    ScreenPreview rendering; // the worker's own

    JUCE_DECLARE_NON_COPYABLE (PreviewWorker)
};
