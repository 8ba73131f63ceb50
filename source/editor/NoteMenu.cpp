/*
 * Builds a popup of the MIDI notes whose equal-tempered pitch lies within a frequency range, and
 * maps a chosen item back to a frequency clamped to that range.
 */
#include "NoteMenu.h"

#include "engine/NoteNames.h"

#include <cmath>

namespace
{
float noteHz (int note) noexcept
{
    return 440.0f * std::pow (2.0f, static_cast<float> (note - 69) / 12.0f);
}
} // namespace

juce::PopupMenu makeNoteMenu (float low, float high, float current)
{
    juce::PopupMenu menu;
    const int cur = nearestMidiNote (current);
    for (int n = nearestMidiNote (low), last = nearestMidiNote (high); n <= last; ++n)
    {
        const float f = noteHz (n);
        // The nearest notes to the bounds can fall just outside them, so a note beyond either
        // bound by more than 0.01 Hz is left out.
        if (f < low - 0.01f || f > high + 0.01f)
            continue;

        const auto frequency =
            f < 100.0f ? juce::String (static_cast<double> (f), 1) : juce::String (static_cast<int> (f));
        menu.addItem (noteMenuIdOffset + n, midiNoteName (n).paddedRight (' ', 4) + frequency + " Hz", true, n == cur);
    }
    return menu;
}

float noteMenuChoiceHz (int result, float low, float high)
{
    if (result < noteMenuIdOffset)
        return -1.0f;
    const float f = noteHz (result - noteMenuIdOffset);
    return f < low ? low : std::min (f, high);
}
