/*
 * Checks chordIndexAtBeat on a sixteen-beat loop of four chords, with positions wrapped into the
 * loop, negative and out of range.
 */
#include "model/ChordProgression.h"

#include <gtest/gtest.h>

namespace
{
    ChordProgression fourChords()
    {
        ChordProgression p;
        for (int i = 0; i < 4; ++i)
            p.segments.push_back ({ i * 4.0, i * 4.0 + 4.0, { i }, i });
        p.totalBeats = 16.0;
        return p;
    }
}

TEST (ChordLookup, FindsTheChordAtWrappedAndNegativePositions)
{
    const auto p = fourChords();
    // Positions wrap modulo 16: 21 is beat 5 (chord 1), -0.01 is 15.99 (chord 3), -12.5 is 3.5
    // (chord 0) and 169 is 9 (chord 2).
    const std::vector<std::pair<double, int>> cases {
        { 0.0, 0 }, { 3.999, 0 }, { 4.0, 1 }, { 15.99, 3 }, { 16.0, 0 }, { 21.0, 1 },
        { -0.01, 3 }, { -4.0, 3 }, { -12.5, 0 }, { 160.0 + 9.0, 2 },
    };
    for (const auto& [beat, index] : cases)
        EXPECT_EQ (chordIndexAtBeat (p, beat), index) << beat;
}

TEST (ChordLookup, EmptyAndDegenerateProgressions)
{
    EXPECT_EQ (chordIndexAtBeat (ChordProgression {}, 3.0), -1);

    auto zeroLength = fourChords();
    // With no loop length, every position is looked up at beat 0.
    zeroLength.totalBeats = 0.0; // looks up position 0
    EXPECT_EQ (chordIndexAtBeat (zeroLength, 9.0), 0);

    auto gap = fourChords();
    // The segments now end at 12 while the loop stays at 16, so beat 13 falls in the gap.
    gap.segments.pop_back();     // positions past the last chord take the last one
    EXPECT_EQ (chordIndexAtBeat (gap, 13.0), 2);

    EXPECT_EQ (chordIndexAtBeat (fourChords(), std::numeric_limits<double>::quiet_NaN()), 0);
}
