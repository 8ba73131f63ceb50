#include "DisplayCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::String findWhyNoDisplay()
{
#if JUCE_LINUX || JUCE_BSD
    // Without either variable JUCE would try ":0" on its own, which the user did not ask for.
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    if (display.isEmpty() && juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isEmpty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif

    // A display that cannot be opened leaves the desktop without a single screen.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
#if JUCE_LINUX || JUCE_BSD
        return "the display \"" + (display.isNotEmpty() ? display : juce::String (":0")) + "\" cannot be opened";
#else
        return "no screen was found";
#endif
    }
    return {};
}
