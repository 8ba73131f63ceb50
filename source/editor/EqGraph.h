#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KickProcessor;

// The two-band equaliser's response and handles, below the screen.
class EqGraph : public juce::Component
{
public:
    explicit EqGraph (KickProcessor& processor);

private:
    KickProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqGraph)
};
