#include "EditorTestHelpers.h"
#include "EnvelopeLists.h"
#include "PaintedText.h"

#include "editor/EnvelopePane.h"
#include "editor/Palette.h"

#include <gmock/gmock.h>

using namespace editortest;
using paintedtext::paintedRuns;
using paintedtext::paints;

// Found by GoogleTest through argument-dependent lookup, so it stays in the global namespace.
void PrintTo (const EnvelopePoint& p, std::ostream* os);
void PrintTo (const EnvelopePoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace
{
std::vector<EnvelopePoint> vectorOf (const juce::Array<EnvelopePoint>& points)
{
    return { points.begin(), points.end() };
}

constexpr float gainFloor = 0.12589254f; // -18 dB, the lowest gain the mouse can set

// The editor on its "env" page, showing the envelope that `initial` sets.
struct EnvPage
{
    explicit EnvPage (const juce::Array<EnvelopePoint>& initial)
    {
        open.processor.getLayers().setAmpEnvelope (initial);
        open.click (open.find ("env"), { 20.0f, 9.0f });
        pumpPendingMessages();
    }

    EnvelopePane& pane() const { return open.find<EnvelopePane> ("envelopePane"); }
    std::vector<EnvelopePoint> points() const { return vectorOf (pane().getPoints()); }
    std::vector<EnvelopePoint> sent() const { return vectorOf (open.processor.getLayers().getAmpEnvelope()); }

    juce::Point<float> handle (int i) const
    {
        const auto p = pane().getPoints()[i];
        return { pane().xOf (p.x), pane().yOf (p.y) };
    }

    juce::Point<float> at (float position, float gain) const { return { pane().xOf (position), pane().yOf (gain) }; }

    // Presses point i's handle, drags it to `to` and lets go.
    void drag (int i, juce::Point<float> to) const
    {
        const auto from = handle (i);
        open.press (pane(), from);
        open.mouse (pane(), (from + to) * 0.5f, juce::ModifierKeys::leftButtonModifier);
        open.mouse (pane(), to, juce::ModifierKeys::leftButtonModifier);
        open.release (pane(), to);
    }

    OpenEditor open;
};

MATCHER_P2 (PointNear, x, y, "")
{
    return std::abs (arg.x - x) < 1.0e-4f && std::abs (arg.y - y) < 1.0e-4f;
}
} // namespace

TEST (EnvelopePane, ShowsAnEmptyListFlatAndLeavesTheProcessorEmptyUntilAnEdit)
{
    EnvPage page ({});
    ASSERT_TRUE (page.pane().isVisible());
    EXPECT_THAT (page.points(), testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (1.0f, 1.0f)));
    EXPECT_TRUE (page.sent().empty());

    // The first edit sends the whole list, ends included.
    page.open.click (page.pane(), page.at (0.5f, 0.5f));
    EXPECT_THAT (page.sent(),
                 testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (0.5f, 0.5f), PointNear (1.0f, 1.0f)));
}

TEST (EnvelopePane, ARestoredListIsDrawnClampedAndPinnedByTheFirstEdit)
{
    EnvPage page (envelopeList ({ { -0.5f, 0.8f }, { 0.5f, 0.6f }, { 1.7f, 0.4f } }));
    // The working copy is pinned at once; the processor keeps what it was given.
    EXPECT_THAT (page.points(),
                 testing::ElementsAre (PointNear (0.0f, 0.8f), PointNear (0.5f, 0.6f), PointNear (1.0f, 0.4f)));
    EXPECT_FLOAT_EQ (page.sent()[0].x, -0.5f);

    page.open.click (page.pane(), page.at (0.75f, 0.5f));
    EXPECT_THAT (page.sent(), testing::ElementsAre (PointNear (0.0f, 0.8f), PointNear (0.5f, 0.6f),
                                                    PointNear (0.75f, 0.5f), PointNear (1.0f, 0.4f)));
}

TEST (EnvelopePane, APressOnEmptySpaceAddsAPointAndHoldsItWhereTheDragEnds)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 1.0f, 0.5f } }));
    auto& pane = page.pane();

    page.open.press (pane, page.at (0.3f, 0.7f));
    ASSERT_EQ (page.points().size(), 3u);
    EXPECT_EQ (pane.getDragPoint(), 1);
    EXPECT_EQ (page.sent().size(), 3u);

    page.open.mouse (pane, page.at (0.6f, 0.4f), juce::ModifierKeys::leftButtonModifier);
    page.open.release (pane, page.at (0.6f, 0.4f));
    EXPECT_THAT (page.sent(),
                 testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (0.6f, 0.4f), PointNear (1.0f, 0.5f)));
    EXPECT_EQ (page.sent(), page.points());

    // Any button adds, also the right one, and the new point sorts into place.
    page.open.click (pane, page.at (0.2f, 0.9f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_THAT (page.sent(), testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (0.2f, 0.9f),
                                                    PointNear (0.6f, 0.4f), PointNear (1.0f, 0.5f)));
    EXPECT_EQ (pane.getDragPoint(), 1);
}

TEST (EnvelopePane, InteriorPointsAreRemovedByDoubleClickOrRightClickButTheEndsStay)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.3f, 0.6f }, { 0.6f, 0.3f }, { 1.0f, 0.2f } }));
    auto& pane = page.pane();

    page.open.doubleClick (pane, page.handle (1));
    EXPECT_THAT (page.sent(),
                 testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (0.6f, 0.3f), PointNear (1.0f, 0.2f)));

    page.open.click (pane, page.handle (1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_THAT (page.sent(), testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (1.0f, 0.2f)));
    EXPECT_EQ (pane.getDragPoint(), -1);

    // A right-click on an end only lets go of it; a double-click on an end does nothing.
    for (const int end : { 0, 1 })
    {
        page.open.press (pane, page.handle (end));
        EXPECT_EQ (pane.getDragPoint(), end);
        page.open.release (pane, page.handle (end));
        page.open.click (pane, page.handle (end), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (pane.getDragPoint(), -1);
        page.open.doubleClick (pane, page.handle (end));
        EXPECT_EQ (page.points().size(), 2u) << end;
    }
    EXPECT_THAT (page.sent(), testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (1.0f, 0.2f)));
}

TEST (EnvelopePane, TwoQuickRightClicksRemoveTwoPoints)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.50f, 0.5f }, { 0.51f, 0.5f }, { 0.52f, 0.5f }, { 1.0f, 1.0f } }));
    const auto at = page.handle (2);
    page.open.click (page.pane(), at, juce::ModifierKeys::rightButtonModifier);
    page.open.click (page.pane(), at, juce::ModifierKeys::rightButtonModifier);
    EXPECT_THAT (page.sent(),
                 testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (0.52f, 0.5f), PointNear (1.0f, 1.0f)));
}

TEST (EnvelopePane, AQuickDoubleRightClickOnAPointRemovesOnlyThatPoint)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }));
    const auto at = page.handle (1);
    page.open.click (page.pane(), at, juce::ModifierKeys::rightButtonModifier);
    page.open.click (page.pane(), at, juce::ModifierKeys::rightButtonModifier);
    EXPECT_THAT (page.sent(), testing::ElementsAre (PointNear (0.0f, 1.0f), PointNear (1.0f, 1.0f)));
    EXPECT_EQ (page.points(), page.sent());
    EXPECT_EQ (page.pane().getDragPoint(), -1);
}

TEST (EnvelopePane, TheEndsMoveOnlyVertically)
{
    EnvPage page (envelopeList ({ { 0.0f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }));

    page.drag (0, page.at (0.3f, 0.8f));
    page.drag (2, page.at (0.7f, 0.25f));
    EXPECT_THAT (page.sent(),
                 testing::ElementsAre (PointNear (0.0f, 0.8f), PointNear (0.5f, 0.5f), PointNear (1.0f, 0.25f)));
}

TEST (EnvelopePane, AnInteriorPointStopsShortOfItsNeighbours)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.4f, 0.5f }, { 0.6f, 0.5f }, { 1.0f, 1.0f } }));
    auto& pane = page.pane();

    // Past the neighbour to the right, then far beyond the left edge of the plot.
    page.drag (1, page.at (0.9f, 0.5f));
    EXPECT_NEAR (page.sent()[1].x, 0.6f - EnvelopePane::minimumSpacing, 1.0e-6f);
    page.drag (1, { -200.0f, pane.yOf (0.5f) });
    EXPECT_NEAR (page.sent()[1].x, EnvelopePane::minimumSpacing, 1.0e-6f);

    // Between the bounds the point follows the mouse.
    page.drag (2, page.at (0.45f, 0.5f));
    EXPECT_NEAR (page.sent()[2].x, 0.45f, 1.0e-4f);
    EXPECT_EQ (page.sent().size(), 4u);
}

TEST (EnvelopePane, GainsStayBetweenTheFloorAndFullGain)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f } }));
    auto& pane = page.pane();
    const float below = static_cast<float> (pane.getHeight() + 100);

    page.drag (1, { pane.xOf (0.5f), below });
    EXPECT_NEAR (page.sent()[1].y, gainFloor, 1.0e-6f);
    page.drag (1, { pane.xOf (0.5f), -100.0f });
    EXPECT_FLOAT_EQ (page.sent()[1].y, 1.0f);

    // A new point pressed below the plot starts at the floor too, never at 0.
    page.open.click (pane, { pane.xOf (0.8f), static_cast<float> (pane.getHeight() - 2) });
    EXPECT_NEAR (page.sent()[2].y, gainFloor, 1.0e-6f);
}

TEST (EnvelopePane, RefusesAPointTheEngineWouldNotPlay)
{
    juce::Array<EnvelopePoint> full;
    for (int i = 0; i < maxEnvelopePoints; ++i)
        full.add ({ static_cast<float> (i) / static_cast<float> (maxEnvelopePoints - 1), 1.0f });
    EnvPage page (full);

    page.open.click (page.pane(), page.at (0.5f, 0.3f));
    EXPECT_EQ (page.sent(), vectorOf (full));
    EXPECT_EQ (page.pane().getDragPoint(), -1);

    // Once one is removed there is room again.
    page.open.doubleClick (page.pane(), page.handle (10));
    page.open.click (page.pane(), page.at (0.5f, 0.3f));
    EXPECT_EQ (page.sent().size(), static_cast<size_t> (maxEnvelopePoints));
}

TEST (EnvelopePane, RefreshReloadsThePointsAndTheWaveform)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 1.0f, 1.0f } }));
    auto& pane = page.pane();
    const auto span = [&page]
    {
        return parameterValue (page.open.processor, "tsweep") + parameterValue (page.open.processor, "tend") +
               parameterValue (page.open.processor, "tdecay") + 8.0f;
    };
    EXPECT_FLOAT_EQ (pane.getPreviewSpanMs(), std::min (span(), 5100.0f));
    EXPECT_EQ (pane.getPreviewMax().size(), static_cast<size_t> (EnvelopePane::previewColumns));

    // Changes made elsewhere show when the page is opened again.
    setParameter (page.open.processor, "tdecay", 900.0f);
    page.open.processor.getLayers().setAmpEnvelope (envelopeList ({ { 0.0f, 0.5f }, { 0.5f, 1.0f }, { 1.0f, 0.5f } }));
    page.open.click (page.open.find ("main"), { 20.0f, 9.0f });
    EXPECT_FALSE (pane.isVisible());
    page.open.click (page.open.find ("env"), { 20.0f, 9.0f });
    EXPECT_FLOAT_EQ (pane.getPreviewSpanMs(), std::min (span(), 5100.0f));
    EXPECT_EQ (page.points().size(), 3u);
}

TEST (EnvelopePane, DrawsGridMarkerWaveformLineAndHelp)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 0.5f, 0.25f }, { 1.0f, 1.0f } }));
    setParameter (page.open.processor, "tsweep", 100.0f);
    auto& pane = page.pane();

    const auto runs = paintedRuns (pane);
    for (const auto* text : { "-3 dB", "-6 dB", "-12 dB", "0.005", "0.05", "0.5", "tSweep",
                              "click: add  drag: move  dbl/right-click: remove" })
        EXPECT_TRUE (paints (runs, text)) << text << " in " << runs.joinIntoString ("|");

    const auto image = snapshot (pane);
    const int pw = pane.getWidth() - 68, ph = pane.getHeight() - 36;

    // The sweep marker: an ink line at 100 ms on the 1 ms to 1 s axis.
    const int sweepX = static_cast<int> (static_cast<float> (pw) * 2.0f / 3.0f + 34.0f);
    EXPECT_EQ (image.getPixelAt (sweepX, 18 + ph - 5), palette::ink);

    // Handles: ink squares; between the lines, the lit ground or the faint waveform.
    const auto handle = page.handle (1).roundToInt();
    EXPECT_EQ (image.getPixelAt (handle.x + 3, handle.y - 3), palette::ink);
    EXPECT_EQ (image.getPixelAt (pane.getWidth() - 10, 10), palette::screenLight);

    // Around 3 ms the kick is loud: the centre of the plot is shaded, its top edge is not.
    const int loudX = static_cast<int> (static_cast<float> (pw) * std::log (3.0f) / std::log (1000.0f) + 34.0f);
    const auto shaded = image.getPixelAt (loudX, 18 + ph / 2 - 10);
    EXPECT_LT (shaded.getBrightness(), palette::screenLight.getBrightness() - 0.05f);
    EXPECT_GT (shaded.getBrightness(), 0.5f);
}

// A preset, a match or a restored state may replace the envelope while the page shows: the
// page follows, so that its next edit builds on the new points, not on stale ones. While a
// button is held on the page, the user's points stay under the mouse.
TEST (EnvelopePane, AnEnvelopeReplacedWhileThePageShowsIsReloaded)
{
    EnvPage page (envelopeList ({ { 0.0f, 1.0f }, { 1.0f, 0.5f } }));
    auto& layers = page.open.processor.getLayers();
    const auto matched = envelopeList ({ { 0.0f, 1.0f }, { 0.25f, 0.8f }, { 0.5f, 0.6f }, { 1.0f, 0.3f } });

    layers.setPresetAmpEnvelope (matched);
    ASSERT_TRUE (pumpUntil ([&page] { return page.points().size() == 4u; }));
    EXPECT_EQ (page.points(), vectorOf (matched));
    page.open.click (page.pane(), page.at (0.75f, 0.5f));
    EXPECT_EQ (page.sent().size(), 5u) << "the new points and the one added";
    EXPECT_FALSE (layers.isAmpEnvelopeFromPreset()) << "an edit makes it the user's";

    page.open.press (page.pane(), page.handle (1));
    layers.setPresetAmpEnvelope (matched);
    ASSERT_TRUE (pumpTicks (33, 4));
    EXPECT_EQ (page.points().size(), 5u) << "held: not reloaded";
    page.open.release (page.pane(), page.handle (1));
    ASSERT_TRUE (pumpUntil ([&page] { return page.points().size() == 4u; }));

    // Hidden, the page loads the envelope when it is shown again, as before.
    page.open.click (page.open.find ("main"), { 20.0f, 9.0f });
    layers.setAmpEnvelope (envelopeList ({ { 0.0f, 0.9f }, { 1.0f, 0.9f } }));
    ASSERT_TRUE (pumpTicks (33, 4));
    EXPECT_EQ (page.points().size(), 4u);
}
