#include "EditorTestHelpers.h"
#include "GatedRender.h"

#include "editor/PreviewWorker.h"
#include "engine/EqualsExactly.h"

#include <algorithm>

// The screen's preview rendered on the worker's thread: the latest request is what shows
// in the end, each finished preview shows while a newer one renders, and nothing older ever
// shows after it.
using namespace editortest;

namespace
{
struct Worked
{
    Worked()
    {
        worker.onShown = [this] { shownSpans.push_back (shown.spanMs); };
    }

    // What the processor's current state renders to, here and now.
    ScreenPreview renderedNow()
    {
        ScreenPreview preview;
        renderScreenPreview (processor.getParameterTree(), processor.getLayers(), preview);
        return preview;
    }

    PreviewSource source() { return takePreviewSource (processor.getParameterTree(), processor.getLayers()); }

    KickProcessor processor;
    ScreenPreview shown;
    PreviewWorker worker { shown };
    std::vector<float> shownSpans;
};
} // namespace

TEST (PreviewWorker, ShowsTheLatestRequestAndNothingOlder)
{
    Worked w;
    GatedRender slow; // declared after the worker, so every render passes before it stops
    w.worker.setRender (slow.render());

    // Each request a longer kick, sent while the worker renders the first: the gate holds that
    // render until the others are in, however the threads are scheduled.
    for (const float decay : { 1000.0f, 1500.0f, 2000.0f })
    {
        setParameter (w.processor, "tdecay", decay);
        w.worker.request (w.source());
        while (equalsExactly (decay, 1000.0f) && ! w.worker.hasTakenLatest())
            juce::Thread::yield();
    }
    slow.openForGood();
    ASSERT_TRUE (pumpUntil ([&] { return ! w.worker.isPending(); }, 20000));

    // The first render may show before the last; the second, overtaken while it waited,
    // never renders, and the spans never shrink back.
    const auto expected = w.renderedNow();
    EXPECT_EQ (w.shown.kickMax, expected.kickMax);
    EXPECT_EQ (w.shown.topMax, expected.topMax);
    ASSERT_FALSE (w.shownSpans.empty());
    EXPECT_LE (w.shownSpans.size(), 2u);
    EXPECT_TRUE (std::is_sorted (w.shownSpans.begin(), w.shownSpans.end()));
    EXPECT_EQ (w.shownSpans.back(), expected.spanMs);
}

TEST (PreviewWorker, EachFinishedPreviewShowsWhileANewerOneIsAskedFor)
{
    Worked w;
    GatedRender slow; // declared after the worker, so every render passes before it stops
    w.worker.setRender (slow.render());

    // A change on every tick with renders slower than a tick: each request comes while the
    // one before it still renders.
    std::vector<float> askedSpans;
    const auto ask = [&w, &askedSpans] (float decay)
    {
        setParameter (w.processor, "tdecay", decay);
        w.worker.request (w.source());
        askedSpans.push_back (w.renderedNow().spanMs);
    };

    ask (200.0f);
    for (size_t i = 1; i < 5; ++i)
    {
        while (! w.worker.hasTakenLatest())
            juce::Thread::yield();
        ask (200.0f + 100.0f * static_cast<float> (i));
        slow.releaseOne();
        ASSERT_TRUE (pumpUntil ([&] { return w.shownSpans.size() == i; })) << i;
        EXPECT_EQ (w.shownSpans.back(), askedSpans[i - 1]);
        EXPECT_TRUE (w.worker.isPending());
    }

    slow.openForGood();
    ASSERT_TRUE (pumpUntil ([&] { return ! w.worker.isPending(); }, 20000));
    EXPECT_EQ (w.shownSpans.back(), askedSpans.back());
    EXPECT_EQ (w.shown.kickMax, w.renderedNow().kickMax);
}

TEST (PreviewWorker, APreviewRenderedMeanwhileOnTheMessageThreadStays)
{
    Worked w;
    setParameter (w.processor, "tdecay", 2000.0f);
    w.worker.request (w.source());
    while (! w.worker.hasTakenLatest())
        juce::Thread::yield();

    // The state changes again and is rendered at once, as the screen's own rebuild does.
    setParameter (w.processor, "tdecay", 300.0f);
    w.shown = w.renderedNow();
    w.worker.dropPending();
    const auto rendered = w.shown.kickMax;

    // The older render finishes meanwhile; it is never shown.
    EXPECT_FALSE (w.worker.isPending());
    pumpTicks (16, 30, 20000);
    EXPECT_TRUE (w.shownSpans.empty());
    EXPECT_EQ (w.shown.kickMax, rendered);
}
