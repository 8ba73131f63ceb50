#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A popup of the equal-tempered notes (A4 = 440 Hz) between two frequencies, for picking a
// pitch by ear. Item IDs are 1000 + the MIDI note, so a dismissed menu (0) is no note.

inline constexpr int noteMenuIdOffset = 1000;

// The notes from `low` to `high` Hz, "A1  55.0 Hz" style, the one nearest `current` ticked.
juce::PopupMenu makeNoteMenu (float low, float high, float current);

// The frequency an item of that menu stands for, clamped to [low, high]; a negative value
// for a result that names no note.
float noteMenuChoiceHz (int result, float low, float high);
