#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "X11Host.h"

// Windows, timers and fonts need JUCE's message manager and a display (see run-with-xvfb.sh).
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    installHostXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
