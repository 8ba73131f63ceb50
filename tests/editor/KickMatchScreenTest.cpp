#include "EditorTestHelpers.h"
#include "MatchReferenceKicks.h"
#include "PaintedText.h"
#include "SampleFiles.h"
#include "X11Keys.h"

#include "editor/MatchStatus.h"
#include "plugin/KickMatchJob.h"

using namespace editortest;

// A kick match started from the screen: the kick popup, Alt+drop on the graph, the band that
// follows it, and the ways to stop it.
namespace
{
// The texts of the menu's items, top to bottom.
juce::StringArray menuItems (juce::Component& menu)
{
    std::vector<std::pair<int, juce::String>> rows;
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
            rows.emplace_back (child->getY(), handler->getTitle());
    std::sort (rows.begin(), rows.end());
    juce::StringArray items;
    for (const auto& row : rows)
        items.add (row.second);
    return items;
}

struct MatchScreen
{
    MatchScreen()
    {
        const auto signal = matchreferences::renderOwn ({});
        samplefiles::write (kick, matchreferences::sampleRate, 1, static_cast<int> (signal.size()),
                            [&signal] (int, int i) { return signal[static_cast<size_t> (i)]; });
    }

    ScreenComponent& screen() const { return open.find<ScreenComponent> ("screen"); }
    MatchStatus& band() const { return screen().getMatchStatus(); }
    KickMatchJob& job() { return open.processor.getKickMatch(); }
    int presetCount() const { return open.processor.getPresetSession().getPresetManager().getNumPresets(); }

    // Where the band lies on the screen.
    juce::Point<float> bandCentre() const { return band().getBounds().getCentre().toFloat(); }

    // A match under way that the screen shows: started, scoring, and the band drawn.
    void waitUntilShown()
    {
        ASSERT_TRUE (job().isRunning());
        ASSERT_TRUE (
            pumpUntil ([this] { return band().isVisible() && band().getText().startsWith ("Matching kick"); }));
    }

    samplefiles::TempFolder folder;
    const juce::File kick = folder.file ("Thump.wav");
    OpenEditor open;
};
} // namespace

TEST (KickMatchScreen, TheKickPopupOffersAMatchThatTheScreenFollowsAndEscapeCancels)
{
    MatchScreen m;
    const auto presets = m.presetCount();

    m.open.click (m.screen(), { 100.0f, 110.0f }); // the KICK box
    ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() != nullptr; }));
    auto& menu = *visibleMenuWindow();
    EXPECT_EQ (menuItems (menu),
               juce::StringArray ({ "Load kick sample...", "Use synth engine", "Match a kick sample..." }));

    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpUntil ([] { return visibleMenuWindow() == nullptr; }));
        m.job().start (m.kick);
    }
    else
    {
        // The third item opens the same chooser as the first. The keys pass over the second,
        // which is disabled while the synth plays.
        for (int i = 0; i < 2; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([] { return visibleChooser() != nullptr; }));
        auto& box = *visibleChooser();
        auto* browser = findDescendant<juce::FileBrowserComponent> (box);
        ASSERT_NE (browser, nullptr);
        browser->setRoot (m.folder.folder);
        browser->setFileName ("Thump.wav");
        auto* button = findDescendant<juce::Button> (box, [] (juce::Button& b) { return b.getButtonText() == "Open"; });
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        ASSERT_TRUE (pumpUntil ([] { return visibleChooser() == nullptr; }));
        pumpPendingMessages();
    }
    m.waitUntilShown();

    // The band says so on the screen, over the footer, and fills as the match goes.
    const auto runs = paintedtext::paintedRuns (m.screen());
    EXPECT_TRUE (paintedtext::paints (runs, "Matching kick...")) << runs.joinIntoString (" | ");
    EXPECT_TRUE (m.band().getText().endsWith (" %"));
    EXPECT_TRUE (m.screen().getLocalBounds().contains (m.band().getBounds()));

    // Escape stops it, though the chooser had the keyboard focus last, and nothing changes.
    EXPECT_TRUE (m.open.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (m.job().isRunning());
    ASSERT_TRUE (pumpUntil ([&m] { return ! m.band().isVisible(); }));
    pumpMessages (200);
    EXPECT_EQ (m.presetCount(), presets);
    EXPECT_EQ (m.job().getReport().number, 0);
}

TEST (KickMatchScreen, AClickOnTheBandCancelsAndClosingTheEditorCancelsToo)
{
    MatchScreen m;
    const auto presets = m.presetCount();

    // A click elsewhere on the screen leaves the match running.
    m.job().start (m.kick);
    m.waitUntilShown();
    m.open.click (m.screen(), { 200.0f, 200.0f }); // the graph
    EXPECT_TRUE (m.job().isRunning());
    m.open.click (m.screen(), m.bandCentre());
    EXPECT_FALSE (m.job().isRunning());
    EXPECT_EQ (visibleMenuWindow(), nullptr) << "the click belongs to the band, not to what lies under it";

    m.job().start (m.kick);
    m.waitUntilShown();
    m.open.editor.reset();
    EXPECT_FALSE (m.job().isRunning());
    pumpMessages (200);
    EXPECT_EQ (m.presetCount(), presets);
}

TEST (KickMatchScreen, AltDropOnTheGraphMatchesWhileAPlainDropLoadsTheSample)
{
    MatchScreen m;
    auto& panel = m.open.panel();
    const auto& layers = m.open.processor.getLayers();
    const juce::StringArray files { m.kick.getFullPathName() };
    const auto onGraph = m.screen().getPosition() + ScreenComponent::graphArea().getCentre();
    const auto onKickBox = m.screen().getPosition() + juce::Point<int> (100, 110);

    panel.dropFiles (files, onGraph, juce::ModifierKeys::altModifier);
    EXPECT_TRUE (m.job().isRunning());
    EXPECT_FALSE (layers.hasKickSample());
    m.job().cancel();

    // Without Alt, or away from the graph, the file plays as the kick.
    for (const auto& [where, keys] : { std::pair { onGraph, juce::ModifierKeys() },
                                       std::pair { onKickBox, juce::ModifierKeys (juce::ModifierKeys::altModifier) } })
    {
        m.open.processor.getLayers().clearKickSample();
        panel.dropFiles (files, where, keys);
        EXPECT_TRUE (layers.hasKickSample());
        EXPECT_FALSE (m.job().isRunning());
    }

    // A drop from the window system reads Alt from the system itself: a file dragged in from
    // another program brings no key events along.
    m.open.processor.getLayers().clearKickSample();
    panel.filesDropped (files, onGraph.x, onGraph.y);
    EXPECT_TRUE (layers.hasKickSample());
    EXPECT_FALSE (m.job().isRunning());

    m.open.processor.getLayers().clearKickSample();
    setAltKeyHeld (true);
    panel.filesDropped (files, onGraph.x, onGraph.y);
    setAltKeyHeld (false);
    EXPECT_TRUE (m.job().isRunning());
    EXPECT_FALSE (layers.hasKickSample());
    m.job().cancel();
}

TEST (KickMatchScreen, TheScreenShowsTheMatchedPresetAndWhatTheMatchSaysUntilTheNextClick)
{
    MatchScreen m;
    kickmatch::MatchSettings quick;
    quick.evaluations = 300;

    m.job().start (m.kick, quick);
    ASSERT_TRUE (pumpUntil ([&m] { return ! m.job().isRunning(); }, 60000));
    ASSERT_TRUE (pumpUntil ([&m] { return m.band().getText().contains (" dB"); }));
    EXPECT_TRUE (paintedtext::paints (paintedtext::paintedRuns (m.screen().getPresetBar()), "Thump"));
    EXPECT_TRUE (paintedtext::paints (paintedtext::paintedRuns (m.screen()), m.band().getText()));

    m.open.click (m.screen(), { 200.0f, 200.0f });
    EXPECT_FALSE (m.band().isVisible());

    // A file with no kick changes nothing and says why, until the report's time is up.
    const auto silence = m.folder.file ("silence.wav");
    samplefiles::write (silence, 44100.0, 1, 44100, [] (int, int) { return 0.0f; });
    const auto presets = m.presetCount();
    m.job().start (silence, quick);
    ASSERT_TRUE (pumpUntil ([&m] { return m.band().getText() == "No kick: it is silent"; }, 60000));
    EXPECT_EQ (m.presetCount(), presets);
    EXPECT_TRUE (pumpUntil ([&m] { return ! m.band().isVisible(); }, MatchStatus::reportShownMs + 5000));
}
