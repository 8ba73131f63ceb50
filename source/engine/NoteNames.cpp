/*
 * Turns frequencies into positions, numbers and names on the equal-tempered MIDI note scale, and
 * formatNoteName builds its name and cents from one rounded position, so the two always agree.
 */
#include "NoteNames.h"

#include <cmath>

namespace
{
// The default floating-point rounding mode rounds halves to even.
int roundHalfEven (double v) noexcept
{
    return static_cast<int> (std::nearbyint (v));
}
} // namespace

double midiNotePosition (float hz) noexcept
{
    return 12.0 * std::log2 (static_cast<double> (hz) / 440.0) + 69.0;
}

int nearestMidiNote (float hz) noexcept
{
    return roundHalfEven (midiNotePosition (hz));
}

juce::String midiNoteName (int note)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int pitchClass = ((note % 12) + 12) % 12;
    return juce::String (names[pitchClass]) + juce::String (note / 12 - 1);
}

juce::String formatNoteName (float hz)
{
    // Written as a negated comparison so that NaN falls here along with zero and negative
    // frequencies.
    if (! (hz > 0.0f))
        return "--";

    const double v = midiNotePosition (hz);
    const int note = roundHalfEven (v);
    // Cents stay within -50 to +50; a position of 33.5 rounds to note 34 and gives "A#1 -50c".
    const int cents = roundHalfEven ((v - note) * 100.0);

    auto text = midiNoteName (note);
    if (cents > 0)
        text << " +" << cents << "c";
    else if (cents < 0)
        text << " " << cents << "c";
    return text;
}
