#include "EditorTestHelpers.h"
#include "PaintedText.h"

#include "editor/EqGraph.h"
#include "editor/FrameTicker.h"
#include "editor/Palette.h"

using namespace editortest;
using paintedtext::paintedRuns;
using paintedtext::paints;

namespace
{
// Both bands on their shelves at 0 dB: where the preset puts them and where a reset goes.
const std::pair<const char*, float> flatShelves[] = { { "eqltype", 0.0f }, { "eqlfreq", 100.0f },
                                                      { "eqlgain", 0.0f }, { "eqlq", 0.71f },
                                                      { "eqrtype", 0.0f }, { "eqrfreq", 8000.0f },
                                                      { "eqrgain", 0.0f }, { "eqrq", 0.71f } };

struct EqPage
{
    EqPage()
    {
        for (const auto& [id, v] : flatShelves)
            set (id, v);
    }

    EqGraph& graph() const { return open.find<EqGraph> ("eqGraph"); }
    float value (const char* id) { return parameterValue (open.processor, id); }
    void set (const char* id, float v) { setParameter (open.processor, id, v); }
    juce::Point<float> handle (int band) const { return graph().handlePosition (band); }

    void move (juce::Point<float> to) const { open.mouse (graph(), to, {}); }

    void wheel (juce::Point<float> at, float deltaY) const
    {
        move (at);
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        auto& peer = open.peer();
        open.eventTime += 20;
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                               peer.globalToLocal (graph().localPointToGlobal (at)), open.eventTime, details);
    }

    // A place on the plot far from both handles.
    juce::Point<float> emptySpace() const
    {
        for (const auto& p : { juce::Point<float> (60.0f, 20.0f), juce::Point<float> (200.0f, 70.0f),
                               juce::Point<float> (125.0f, 75.0f) })
            if (graph().hitTestBand (p) < 0)
                return p;
        throw std::runtime_error ("no empty space on the graph");
    }

    OpenEditor open;
};

// The gain of a biquad at one frequency, measured by running a sine through it: the RMS of
// one second (a whole number of periods) after one second of settling.
float measuredGainDb (const BandCoefficients& c, int hz, double rate)
{
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, sum = 0;
    const int length = static_cast<int> (rate);
    for (int i = 0; i < 2 * length; ++i)
    {
        const double x = std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        if (i >= length)
            sum += y * y;
    }
    return static_cast<float> (10.0 * std::log10 (2.0 * sum / length));
}
} // namespace

TEST (EqGraph, MagnitudeMatchesTheBandTheSoundUses)
{
    struct Case
    {
        int band, type;
        float hz, gain, q;
    };
    for (const auto& c : { Case { 0, 0, 100.0f, 9.0f, 0.71f }, Case { 0, 1, 300.0f, 0.0f, 2.0f },
                           Case { 0, 2, 1000.0f, -12.0f, 4.0f }, Case { 1, 0, 8000.0f, -6.0f, 0.71f },
                           Case { 1, 1, 2000.0f, 0.0f, 0.71f }, Case { 1, 2, 500.0f, 15.0f, 0.5f } })
    {
        const auto coefficients = designBand (c.band, c.type, c.hz, c.gain, c.q, EqGraph::displayRate);
        for (const int hz : { 50, 200, 1000, 5000 })
            EXPECT_NEAR (EqGraph::bandMagnitudeDb (coefficients, hz, EqGraph::displayRate),
                         measuredGainDb (coefficients, hz, EqGraph::displayRate), 0.05)
                << c.band << "/" << c.type << " at " << hz;
    }

    // A flat band is 0 dB; a deep cut stops at the -90 dB floor.
    EXPECT_NEAR (EqGraph::bandMagnitudeDb ({}, 1000.0, 44100.0), 0.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (EqGraph::bandMagnitudeDb ({ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 1000.0, 44100.0), -90.0f);
}

TEST (EqGraph, HandlesSitAtTheirFrequencyAndGainOrOnTheCutResponse)
{
    EqPage page;
    auto& graph = page.graph();
    page.set ("eqlgain", 9.0f);
    EXPECT_NEAR (page.handle (0).x, graph.freqToX (100.0f), 0.01f);
    EXPECT_NEAR (page.handle (0).y, graph.dbToY (9.0f), 0.01f);

    // A cut filter's handle: on its own curve at its frequency, about -3 dB at Q 0.71.
    page.set ("eqltype", 1.0f);
    EXPECT_NEAR (graph.yToDb (page.handle (0).y), -3.0f, 0.1f);
    page.set ("eqrtype", 1.0f);
    page.set ("eqrq", 0.2f); // a cut's gain at its own frequency is its Q
    EXPECT_NEAR (graph.yToDb (page.handle (1).y), 20.0f * std::log10 (0.2f), 0.05f);
    EXPECT_NEAR (page.handle (1).x, graph.freqToX (8000.0f), 0.01f);

    // Frequencies beyond the axis sit on its edges.
    EXPECT_FLOAT_EQ (graph.freqToX (30000.0f), graph.freqToX (20000.0f));
    EXPECT_FLOAT_EQ (graph.freqToX (20000.0f), static_cast<float> (graph.getWidth() - 8));
    EXPECT_FLOAT_EQ (graph.freqToX (10.0f), 8.0f);
}

TEST (EqGraph, DoubleClickOnEmptySpaceResetsBothBands)
{
    EqPage page;
    for (const auto& [id, v] : { std::pair { "eqltype", 2.0f },
                                 { "eqlfreq", 400.0f },
                                 { "eqlgain", -7.0f },
                                 { "eqlq", 3.0f },
                                 { "eqrtype", 1.0f },
                                 { "eqrfreq", 3000.0f },
                                 { "eqrgain", 5.0f },
                                 { "eqrq", 6.0f } })
        page.set (id, v);

    page.open.doubleClick (page.graph(), page.emptySpace());
    for (const auto& [id, v] : flatShelves)
        EXPECT_NEAR (page.value (id), v, 1.0e-3f) << id;
    EXPECT_EQ (page.graph().getDragBand(), -1);
}

TEST (EqGraph, RightClickAndDoubleClickStepThroughTheTypes)
{
    EqPage page;
    auto& graph = page.graph();

    // Right-clicks cycle without holding the band.
    for (const float expected : { 1.0f, 2.0f, 0.0f })
    {
        page.open.eventTime += 1000; // one click at a time, not a double-click
        page.open.click (graph, page.handle (0), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (page.value ("eqltype"), expected);
        EXPECT_EQ (graph.getDragBand(), -1);
    }
    EXPECT_EQ (page.value ("eqrtype"), 0.0f);

    // A double-click steps once and leaves the band selected.
    page.open.eventTime += 1000;
    page.open.doubleClick (graph, page.handle (1));
    EXPECT_EQ (page.value ("eqrtype"), 1.0f);
    EXPECT_EQ (graph.getDragBand(), 1);
    EXPECT_NEAR (page.value ("eqrfreq"), 8000.0f, 0.5f);

    // Two quick right-clicks step twice, one step per press.
    page.open.eventTime += 1000;
    page.open.click (graph, page.handle (1), juce::ModifierKeys::rightButtonModifier);
    page.open.click (graph, page.handle (1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (page.value ("eqrtype"), 0.0f);
}

TEST (EqGraph, DraggingAHandleSetsFrequencyAndGainButACutKeepsItsGain)
{
    EqPage page;
    auto& graph = page.graph();

    const juce::Point<float> to (graph.freqToX (1000.0f), graph.dbToY (6.0f));
    page.open.press (graph, page.handle (0));
    page.open.mouse (graph, to, juce::ModifierKeys::leftButtonModifier);
    page.open.release (graph, to);
    EXPECT_NEAR (page.value ("eqlfreq"), 1000.0f, 1.0f);
    EXPECT_NEAR (page.value ("eqlgain"), 6.0f, 0.01f);
    EXPECT_NEAR (page.value ("eqrfreq"), 8000.0f, 0.5f);
    EXPECT_EQ (graph.getDragBand(), 0); // still selected after the release

    // Past the corners the values stop at the ends of the axes.
    page.open.press (graph, page.handle (0));
    page.open.mouse (graph, { 1000.0f, -500.0f }, juce::ModifierKeys::leftButtonModifier);
    page.open.release (graph, { 1000.0f, -500.0f });
    EXPECT_NEAR (page.value ("eqlfreq"), 20000.0f, 1.0f);
    EXPECT_NEAR (page.value ("eqlgain"), 18.0f, 0.01f);

    page.set ("eqrtype", 1.0f);
    page.set ("eqrgain", -4.0f);
    const juce::Point<float> low (graph.freqToX (500.0f), graph.dbToY (12.0f));
    page.open.press (graph, page.handle (1));
    page.open.mouse (graph, low, juce::ModifierKeys::leftButtonModifier);
    page.open.release (graph, low);
    EXPECT_NEAR (page.value ("eqrfreq"), 500.0f, 0.5f);
    EXPECT_NEAR (page.value ("eqrgain"), -4.0f, 0.01f);

    // A press on empty space holds nothing, so a drag from there changes nothing.
    const auto before = page.value ("eqrfreq");
    page.open.press (graph, page.emptySpace());
    page.open.mouse (graph, page.emptySpace() + juce::Point<float> (30.0f, 0.0f),
                     juce::ModifierKeys::leftButtonModifier);
    page.open.release (graph, page.emptySpace());
    EXPECT_EQ (page.value ("eqrfreq"), before);
    EXPECT_EQ (graph.getDragBand(), -1);
}

TEST (EqGraph, TheWheelScalesQWithinItsRange)
{
    EqPage page;
    auto& graph = page.graph();

    page.wheel (page.handle (0), 0.5f);
    EXPECT_NEAR (page.value ("eqlq"), 1.42f, 1.0e-3f);
    page.wheel (page.handle (0), -0.25f);
    EXPECT_NEAR (page.value ("eqlq"), 1.42f / std::sqrt (2.0f), 1.0e-3f);

    for (const auto& [start, delta, expected] :
         { std::tuple { 9.0f, 1.0f, 10.0f }, { 10.0f, 0.5f, 10.0f }, { 0.3f, -1.0f, 0.2f }, { 0.2f, -0.5f, 0.2f } })
    {
        page.set ("eqrq", start);
        page.wheel (page.handle (1), delta);
        EXPECT_NEAR (page.value ("eqrq"), expected, 1.0e-4f) << start << " " << delta;
    }

    // Away from both handles the wheel does nothing.
    page.set ("eqlq", 1.0f);
    page.set ("eqrq", 1.0f);
    page.wheel (page.emptySpace(), 1.0f);
    EXPECT_EQ (graph.getHoverBand(), -1);
    EXPECT_NEAR (page.value ("eqlq"), 1.0f, 1.0e-4f);
    EXPECT_NEAR (page.value ("eqrq"), 1.0f, 1.0e-4f);
}

TEST (EqGraph, HoverShowsTheBandInTheInfoLine)
{
    EqPage page;
    auto& graph = page.graph();
    EXPECT_TRUE (paints (paintedRuns (graph), "EQ"));

    page.move (page.handle (0));
    EXPECT_EQ (graph.getHoverBand(), 0);
    EXPECT_EQ (graph.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));
    // The frequency shows rounded to whole hertz: the stored 100 Hz, which may read back a
    // hair below, shows as 100.
    auto runs = paintedRuns (graph);
    EXPECT_TRUE (paints (runs, "Low Shelf  100 Hz  0.0 dB  Q 0.71")) << runs.joinIntoString ("|");

    page.set ("eqrtype", 1.0f);
    page.set ("eqrfreq", 2500.7f);
    page.move (page.handle (1));
    EXPECT_EQ (graph.getHoverBand(), 1);
    runs = paintedRuns (graph);
    EXPECT_TRUE (paints (runs, "High Cut  2501 Hz  Q 0.71")) << runs.joinIntoString ("|");

    page.move (page.emptySpace());
    EXPECT_EQ (graph.getHoverBand(), -1);
    EXPECT_EQ (graph.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (paints (paintedRuns (graph), "EQ"));
}

TEST (EqGraph, DrawsTheCombinedResponseInsideThePlot)
{
    EqPage page;
    auto& graph = page.graph();
    const int zeroY = static_cast<int> (graph.dbToY (0.0f));
    const auto accentAt = [&graph] (int x, int y)
    {
        const auto c = snapshot (graph).getPixelAt (x, y);
        return c.getGreen() > 150 && c.getRed() < 80;
    };

    // Flat shelves: the curve lies on the 0 dB line and the area has no height.
    EXPECT_TRUE (accentAt (30, zeroY));
    EXPECT_FALSE (accentAt (30, zeroY - 4));
    EXPECT_FALSE (accentAt (30, zeroY + 4));

    // A high cut at 200 Hz falls below -18 dB at high frequencies: held on the bottom edge.
    page.set ("eqrtype", 1.0f);
    page.set ("eqrfreq", 200.0f);
    const int bottom = graph.getHeight() - 8;
    const int right = graph.getWidth() - 12;
    EXPECT_TRUE (accentAt (right, bottom) || accentAt (right, bottom - 1));
    // ... and the area between the 0 dB line and the curve is shaded.
    const auto shade = snapshot (graph).getPixelAt (right, zeroY + 10);
    EXPECT_GT (shade.getGreen(), palette::well.getGreen() + 10);
}

namespace
{
struct CountingEqGraph : EqGraph
{
    using EqGraph::EqGraph;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        EqGraph::paint (g);
    }
    int paints = 0;
};
} // namespace

TEST (EqGraph, RepaintsOnlyAfterAParameterChange)
{
    KickProcessor processor;
    CountingEqGraph graph (processor.getParameterTree());
    graph.setSize (250, 90);
    graph.addToDesktop (0);
    graph.setVisible (true);
    // Ticked as the panel ticks it.
    FrameTicker ticker { graph };
    ticker.add (33, [&graph] { graph.tick(); });
    ticker.start();

    // The waits count the graph's ticks, every 33 ms, which a busy machine stretches.
    constexpr int graphTickMs = 33;
    const auto painted = [&graph] { return pumpUntil ([&graph] { return graph.paints > 0; }); };
    // The paints that opening the window or a change bring are over once three of the
    // graph's ticks, and the chances to paint after them, bring no more. A graph that never
    // stops painting fails the checks that follow.
    const auto settle = [&graph]
    {
        for (int round = 0, before = -1; round < 20 && graph.paints != before; ++round)
        {
            before = graph.paints;
            pumpTicks (graphTickMs, 4);
        }
    };
    ASSERT_TRUE (painted());
    settle();

    graph.paints = 0;
    pumpTicks (graphTickMs, 7); // six ticks and nothing changed
    EXPECT_EQ (graph.paints, 0);

    setParameter (processor, "eqlgain", 4.0f);
    EXPECT_TRUE (painted());

    // A non-EQ sound parameter counts as a change too; a switch outside the 23 does not.
    settle();
    graph.paints = 0;
    setParameter (processor, "midistop", 1.0f);
    pumpTicks (graphTickMs, 7);
    EXPECT_EQ (graph.paints, 0);
    setParameter (processor, "tone", 5000.0f);
    EXPECT_TRUE (painted());
}
