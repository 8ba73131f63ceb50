/*
 * Checks note naming: a frequency maps to its nearest note, with signed cents when off pitch; zero
 * or negative frequencies give "--"; MIDI 60 is C4.
 */
#include <gtest/gtest.h>

#include "engine/NoteNames.h"

TEST (NoteNames, NearestNoteWithCents)
{
    const struct
    {
        float hz;
        const char* name;
    } cases[] { { 55.0f, "A1" },       { 60.0f, "B1 -49c" }, { 3000.0f, "F#7 +23c" },
                { 261.63f, "C4" },     { 440.0f, "A4" },     { 45.0f, "F#1 -47c" },
                { 20.0f, "D#0 +49c" }, { 0.0f, "--" },       { -10.0f, "--" } };
    for (const auto& c : cases)
        EXPECT_EQ (formatNoteName (c.hz), c.name) << c.hz;

    EXPECT_EQ (midiNoteName (60), "C4");
    EXPECT_EQ (midiNoteName (126), "F#9");
    EXPECT_EQ (nearestMidiNote (4400.0f), 109);
}
