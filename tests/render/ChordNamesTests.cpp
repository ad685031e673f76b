/*
 * Checks how the chord namer spells a set of pitch classes against a root, and how note names are
 * read back into pitch classes. Each test runs a table of cases through one static function and
 * reports the failing input next to the mismatch. The second test also reads back every spelled
 * name.
 */
#include "korvani-render/ChordNames.h"

#include <gtest/gtest.h>

TEST (ChordNames, NamesChordsFromTheirTonesAboveTheRoot)
{
    struct Case
    {
        std::vector<int> pitchClasses;
        int root;
        const char* name;
    };

    // Pitch classes count semitones from C, and names are built from intervals above the root. For
    // example, { 0, 4, 9 } with root 9 gives intervals 3, 7 and 0 above A, a minor triad, hence
    // "Am".
    const std::vector<Case> cases {
        // Triads and their relatives.
        { { 0, 4, 7 }, 0, "C" },
        { { 0, 4, 9 }, 9, "Am" },
        { { 2, 5, 11 }, 11, "Bdim" },
        { { 0, 4, 8 }, 0, "Caug" },
        { { 0, 5, 7 }, 0, "Csus4" },
        { { 0, 2, 7 }, 0, "Csus2" },
        { { 0, 7 }, 0, "C5" },
        { { 0 }, 0, "C" },
        // Sixths and sevenths.
        { { 0, 4, 7, 9 }, 0, "C6" },
        { { 0, 3, 7, 9 }, 0, "Cm6" },
        { { 0, 4, 7, 10 }, 0, "C7" },
        { { 0, 4, 7, 11 }, 0, "Cmaj7" },
        { { 0, 3, 7, 10 }, 0, "Cm7" },
        { { 0, 3, 7, 11 }, 0, "Cm(maj7)" },
        { { 0, 3, 6, 10 }, 0, "Cm7b5" },
        { { 0, 3, 6, 9 }, 0, "Cdim7" },
        { { 0, 5, 7, 10 }, 0, "C7sus4" },
        { { 0, 4, 8, 10 }, 0, "C7#5" },
        // Extensions: added without a seventh, numbered with one.
        { { 0, 2, 4, 7 }, 0, "Cadd9" },
        { { 0, 2, 3, 7 }, 0, "Cmadd9" },
        { { 0, 2, 4, 7, 9 }, 0, "C6/9" },
        { { 0, 2, 4, 7, 10 }, 0, "C9" },
        { { 0, 2, 4, 7, 11 }, 0, "Cmaj9" },
        { { 0, 2, 3, 7, 10 }, 0, "Cm9" },
        { { 0, 3, 5, 7, 10 }, 0, "Cm11" },
        { { 0, 2, 5, 7, 10 }, 0, "C9sus4" },
        // Altered tones follow a seventh chord directly, otherwise in brackets.
        { { 0, 1, 4, 7, 10 }, 0, "C7b9" },
        { { 0, 3, 4, 7, 11 }, 0, "Cmaj7#9" },
        { { 0, 1, 3, 7, 8 }, 0, "Cm(b9,b6)" },
        { { 0, 7, 8 }, 0, "C5(b6)" },
        // Any root, spelled with sharps; the order of the tones does not matter.
        { { 9, 2, 6 }, 2, "D" },
        { { 1, 5, 8 }, 1, "C#" },
        { { 5, 10, 2 }, 10, "A#" },
        { { 11, 2, 6, 9 }, 11, "Bm7" },
        // No root among the tones, or no tones at all.
        { { 0, 4, 7 }, -1, "C-E-G" },
        { { 4, 7 }, 0, "E-G" },
        { {}, 0, "N.C." },
    };

    // When the root is -1 or not among the tones, the name joins the tone names with hyphens, as
    // in "C-E-G". No tones at all gives "N.C.".
    for (const auto& c : cases)
        EXPECT_EQ (ChordNames::chordName (c.pitchClasses, c.root), c.name) << "root " << c.root;
}

TEST (ChordNames, ReadsNoteNames)
{
    struct Case
    {
        const char* text;
        int pitchClass;
    };

    // Reading ignores letter case and surrounding spaces and wraps around the octave (Cb is 11, E#
    // is 5). It returns -1 for anything else, including H, empty text, a chord name or a solfège
    // syllable.
    const std::vector<Case> cases {
        { "C", 0 }, { "c#", 1 }, { "Db", 1 }, { "F#", 6 }, { "Bb", 10 }, { "bb", 10 }, { "B", 11 },
        { "Cb", 11 }, { "E#", 5 }, { " G ", 7 },
        { "H", -1 }, { "", -1 }, { "C#m", -1 }, { "7", -1 }, { "Do", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ChordNames::pitchClassFromName (c.text), c.pitchClass) << '"' << c.text << '"';

    // Round trip: every name pitchClassName spells for 0 to 11 must read back as the same pitch
    // class.
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (ChordNames::pitchClassFromName (ChordNames::pitchClassName (pc)), pc);
}
