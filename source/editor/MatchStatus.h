#pragma once

#include "ScreenControl.h"

#include <functional>

class KickMatchJob;

// A band over the screen's bottom line that shows a kick match: while it runs, how far it
// is ("Matching kick... 42 %"), which a click on the band cancels; once it ends, what it has
// to say, for a few seconds or until the next press anywhere on the screen. Hidden otherwise,
// so the footer shows through.
class MatchStatus : public ScreenControl
{
public:
    // screen: where a press puts a report away.
    MatchStatus (KickMatchJob& job, juce::Component& screen);
    ~MatchStatus() override;

    static constexpr int reportShownMs = 4000;

    // Follows the job; repaints only when what the band shows changed.
    void tick();
    // Cancels a running match; false when none runs.
    bool cancelMatch();

    // What the band shows now; empty while hidden.
    const juce::String& getText() const noexcept { return shownText; }

    void paint (juce::Graphics& g) override;
    void clicked (juce::Point<int> position, const juce::ModifierKeys& modifiers) override;

private:
    void show();
    void dismissReport();

    // Hears every press on the screen, whichever part it lands on.
    struct PressWatch : juce::MouseListener
    {
        std::function<void()> onPress;
        void mouseDown (const juce::MouseEvent&) override { onPress(); }
    };

    KickMatchJob& job;
    juce::Component& screen;
    PressWatch pressWatch;

    int reportNumber = 0;
    juce::String reportText;
    juce::uint32 reportShownAt = 0;

    juce::String shownText;
    int shownPercent = -1; // -1: a report, not a match under way

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatchStatus)
};
