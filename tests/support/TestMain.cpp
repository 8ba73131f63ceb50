#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The parameter tree, timers and graphics need JUCE's message manager.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Headless, as on a build server. Without a display name JUCE would try ":0", which on a
    // shared machine may be anybody's short-lived test server. (Windows has no display name.)
#if ! JUCE_WINDOWS
    setenv ("DISPLAY", ":-1", 0);
#endif
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
