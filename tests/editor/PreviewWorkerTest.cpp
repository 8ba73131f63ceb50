#include "EditorTestHelpers.h"

#include "editor/PreviewWorker.h"
#include "engine/EqualsExactly.h"

// The screen's preview rendered on the worker's thread: the latest request is what shows,
// and nothing older ever shows after it.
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
        renderScreenPreview (processor, preview);
        return preview;
    }

    KickProcessor processor;
    ScreenPreview shown;
    PreviewWorker worker { shown };
    std::vector<float> shownSpans;
};
} // namespace

TEST (PreviewWorker, ShowsTheLatestRequestAndNothingOlder)
{
    Worked w;
    // Each request a longer kick, sent while the worker renders the first.
    for (const float decay : { 1000.0f, 1500.0f, 2000.0f })
    {
        setParameter (w.processor, "tdecay", decay);
        w.worker.request (takePreviewSource (w.processor));
        while (equalsExactly (decay, 1000.0f) && ! w.worker.hasTakenLatest())
            juce::Thread::yield();
    }
    ASSERT_TRUE (pumpUntil ([&] { return ! w.worker.isPending(); }, 20000));

    const auto expected = w.renderedNow();
    EXPECT_EQ (w.shown.kickMax, expected.kickMax);
    EXPECT_EQ (w.shown.topMax, expected.topMax);
    ASSERT_FALSE (w.shownSpans.empty());
    for (const float span : w.shownSpans)
        EXPECT_EQ (span, expected.spanMs);
}

TEST (PreviewWorker, APreviewRenderedMeanwhileOnTheMessageThreadStays)
{
    Worked w;
    setParameter (w.processor, "tdecay", 2000.0f);
    w.worker.request (takePreviewSource (w.processor));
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
