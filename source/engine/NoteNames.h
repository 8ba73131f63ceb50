#pragma once

#include <juce_core/juce_core.h>

// Equal-tempered note names with A4 = 440 Hz; MIDI note 60 is C4.

// Where a frequency falls on the MIDI note scale, with its fraction: 69 at 440 Hz, 33.5 a
// quarter tone above A1. Every note the instrument names or writes comes from this.
double midiNotePosition (float hz) noexcept;

// The MIDI note nearest to a frequency, halves rounded to even.
int nearestMidiNote (float hz) noexcept;

// Name and octave of a MIDI note, such as "F#1".
juce::String midiNoteName (int note);

// The nearest note with its deviation in cents: "A1", "B1 -49c", "F#7 +23c"; "--" for
// frequencies that are not positive.
juce::String formatNoteName (float hz);
