#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modifier keys held right now, asked of the system. A file dragged in from another
// program brings no key events with it, and on Linux JUCE's own live query updates only the
// mouse buttons, so Alt is read from the X server there.
juce::ModifierKeys liveModifierKeys();
