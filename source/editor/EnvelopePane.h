#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KickProcessor;

// The "env" page: the amplitude envelope editor, shown over the screen at the same place.
class EnvelopePane : public juce::Component
{
public:
    explicit EnvelopePane (KickProcessor& processor);

    // Reloads the points from the processor; called each time the page is shown.
    void refresh();

private:
    KickProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePane)
};
