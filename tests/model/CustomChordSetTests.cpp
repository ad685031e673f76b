/*
 * Tests the CustomChords functions that lay out, edit and repair a CustomChordSet. setOf and
 * setOfCount build sets with their count and roots filled in; the tests then check default and
 * stored chord lengths, boundary moves that snap to half beats, and the add, remove, rotate,
 * transpose, fork and sanitise steps that keep durationsBeats, timingDragged and rotationOffset
 * consistent.
 */
#include "model/CustomChordSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Each chord's root is its first note, or -1 for an empty chord; the count is the number of
    // chords given.
    CustomChordSet setOf (std::vector<std::vector<int>> chords)
    {
        CustomChordSet set;
        for (size_t i = 0; i < chords.size(); ++i)
        {
            set.customChordNotes[i] = chords[i];
            set.customChordRoots[i] = chords[i].empty() ? -1 : chords[i].front();
        }
        set.customChordCount = (int) chords.size();
        return set;
    }

    // Chord i is {i, (i + 4) % 12}, so chord 1 is {1, 5}, as the progression check below expects.
    CustomChordSet setOfCount (int count)
    {
        std::vector<std::vector<int>> chords;
        for (int i = 0; i < count; ++i)
            chords.push_back ({ i, (i + 4) % 12 });
        return setOf (chords);
    }
}

TEST (CustomChordLayout, DefaultLengthsForEachCountAndLoopLength)
{
    // Default lengths for a four-bar loop (16 beats) for one to eight chords; each row sums to 16.
    const std::vector<std::vector<double>> atFourBars {
        { 16 }, { 8, 8 }, { 8, 4, 4 }, { 4, 4, 4, 4 }, { 4, 4, 4, 2, 2 }, { 4, 4, 2, 2, 2, 2 },
        { 4, 2, 2, 2, 2, 2, 2 }, { 2, 2, 2, 2, 2, 2, 2, 2 },
    };
    for (const auto bars : { 1, 2, 4, 8 })
    {
        for (int count = 1; count <= 8; ++count)
        {
            auto expected = atFourBars[(size_t) count - 1];
            for (auto& length : expected)
                length *= bars / 4.0;
            EXPECT_EQ (CustomChords::beatDurations (setOfCount (count), count, bars), expected)
                << count << " chords at " << bars << " bars";
        }
    }
}

TEST (CustomChordLayout, OwnLengthsOnlyWhenTheyMatchTheCount)
{
    auto set = setOfCount (3);
    set.durationsBeats = { 1, 2, 3 };
    EXPECT_EQ (CustomChords::beatDurations (set, 3, 4), (std::vector<double> { 1, 2, 3 }));
    // Stored lengths are used only when their number matches the count, so two chords fall back to
    // the default 8, 8.
    EXPECT_EQ (CustomChords::beatDurations (set, 2, 4), (std::vector<double> { 8, 8 }));
    EXPECT_TRUE (CustomChords::beatDurations (set, 0, 4).empty());
    // more than eight chords: half a beat each, the first takes the rest
    EXPECT_EQ (CustomChords::beatDurations (set, 10, 1), (std::vector<double> (10, 0.5)) /* 4 - 4.5 -> 0.5 */);
    auto eleven = std::vector<double> (11, 0.5);
    eleven[0] = 27.0;
    // Eight bars are 32 beats; ten chords take half a beat each, which leaves 32 - 5 = 27 beats
    // for the first.
    EXPECT_EQ (CustomChords::beatDurations (set, 11, 8), eleven);

    const auto progression = CustomChords::buildProgression (set, 4);
    ASSERT_EQ (progression.segments.size(), 3u);
    EXPECT_DOUBLE_EQ (progression.segments[2].startBeat, 3.0);
    // The progression uses the stored lengths 1 + 2 + 3 = 6 beats, not the four-bar loop.
    EXPECT_DOUBLE_EQ (progression.totalBeats, 6.0);
    EXPECT_EQ (progression.segments[1].pitchClasses, (std::vector<int> { 1, 5 }));
    EXPECT_TRUE (CustomChords::buildProgression (CustomChordSet {}, 4).segments.empty());
}

TEST (CustomChordBoundary, SnapsToHalfBeatsAndKeepsHalfABeatEachSide)
{
    struct Case { int count; int bars; int boundary; double beat; bool moves; std::vector<double> lengths; };
    const std::vector<Case> cases {
        { 2, 4, 0, 3.3, true, { 3.5, 12.5 } },
        { 2, 4, 0, 20.0, true, { 15.5, 0.5 } },
        { 2, 4, 0, -5.0, true, { 0.5, 15.5 } },
        { 2, 4, 0, 7.75, true, { 8.0, 8.0 } },      // 15.5 / 2 rounds away from zero
        { 3, 1, 1, 2.9, true, { 2.0, 1.0, 1.0 } },  // one bar: 2.9 snaps back onto the old boundary at 3
        { 8, 8, 6, 29.2, true, { 4, 4, 4, 4, 4, 4, 5, 3 } },
        { 2, 4, 1, 3.0, false, {} },                // boundary index count-1
        { 2, 4, -1, 3.0, false, {} },
    };
    for (const auto& c : cases)
    {
        auto set = setOfCount (c.count);
        EXPECT_EQ (CustomChords::moveBoundary (set, c.bars, c.boundary, c.beat), c.moves) << c.count << "/" << c.beat;
        if (c.moves)
        {
            EXPECT_EQ (set.durationsBeats, c.lengths) << c.count << " chords, beat " << c.beat;
            EXPECT_TRUE (set.timingDragged);
        }
        else
        {
            // A rejected boundary must leave the stored lengths empty, not filled with defaults.
            EXPECT_TRUE (set.durationsBeats.empty());
        }
    }
}

TEST (CustomChordBoundary, PairShorterThanOneBeatIsLeftAlone)
{
    // a fork of a pattern whose chords were dragged down to a quarter beat
    auto set = setOfCount (3);
    set.durationsBeats = { 0.25, 0.5, 3.25 };
    set.timingDragged = true;
    // The first pair spans only 0.25 + 0.5 = 0.75 beats, too short to leave half a beat on each
    // side, so the move is refused.
    EXPECT_FALSE (CustomChords::moveBoundary (set, 1, 0, 0.5));
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 0.25, 0.5, 3.25 }));

    // the next pair is long enough and moves; no chord ever gets shorter than half a beat or negative
    EXPECT_TRUE (CustomChords::moveBoundary (set, 1, 1, 0.0));
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 0.25, 0.5, 3.25 }));
    EXPECT_TRUE (CustomChords::moveBoundary (set, 1, 1, 2.0));
    // A boundary at beat 2 gives 2 - 0.25 = 1.75 and 4 - 2 = 2.0.
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 0.25, 1.75, 2.0 }));
}

TEST (PatternBoundary, ConvertsBeatsAtTheLoopLengthAndClamps)
{
    // 1536 ticks in all, so the loop length sets the ticks per beat: 96 at four bars.
    const std::vector<int> ticks { 384, 384, 384, 384 };
    struct Case { int bars; int boundary; double beat; std::vector<int> expected; };
    const std::vector<Case> cases {
        { 4, 0, 2.0, { 192, 576, 384, 384 } },
        { 8, 0, 2.0, { 96, 672, 384, 384 } },      // 48 ticks a beat
        { 1, 0, 0.5, { 192, 576, 384, 384 } },     // 384 ticks a beat
        { 1, 2, 2.0, { 384, 384, 24, 744 } },      // clamped to 24 ticks after the pair's start
        { 8, 1, 100.0, { 384, 744, 24, 384 } },
        { 4, 3, 1.0, {} },
        { 4, -1, 1.0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CustomChords::movePatternBoundary (ticks, c.bars, c.boundary, c.beat), c.expected)
            << c.bars << " bars, boundary " << c.boundary << " beat " << c.beat;
}

TEST (CustomChordEditing, TransposeWrapsAndKeepsNoteOrder)
{
    auto set = setOf ({ { 11, 2, 7 }, {} });
    set.customChordRoots[0] = 7;
    set.rememberedKeyScale = { 7, 9, 11 };
    set.rememberedKeyTonic = 7;

    struct Case { int semitones; bool changes; std::vector<int> notes; int root; int tonic; };
    const std::vector<Case> cases {
        { 12, false, { 11, 2, 7 }, 7, 7 },
        { -13, true, { 10, 1, 6 }, 6, 6 },
        { 25, true, { 0, 3, 8 }, 8, 8 },
        { -24, false, { 11, 2, 7 }, 7, 7 },
    };
    for (const auto& c : cases)
    {
        auto copy = set;
        EXPECT_EQ (CustomChords::transpose (copy, c.semitones), c.changes) << c.semitones;
        EXPECT_EQ (copy.customChordNotes[0], c.notes) << c.semitones;
        EXPECT_EQ (copy.customChordRoots[0], c.root);
        // An empty slot keeps root -1 whatever the shift.
        EXPECT_EQ (copy.customChordRoots[1], -1);
        EXPECT_EQ (copy.rememberedKeyTonic, c.tonic);
    }
}

TEST (CustomChordEditing, AddSplitsADraggedLastChord)
{
    struct Case { std::vector<double> lengths; std::vector<double> expected; };
    const std::vector<Case> cases {
        { { 13, 3 }, { 13, 1.5, 1.5 } },
        { { 13.5, 2.5 }, { 13.5, 1.5, 1.0 } },
        { { 15.5, 0.5 }, {} },            // too short to split: default layout
        { { 14, 1 }, { 14, 0.5, 0.5 } },
    };
    for (const auto& c : cases)
    {
        auto set = setOfCount (2);
        set.durationsBeats = c.lengths;
        set.timingDragged = true;
        set.rotationOffset = 1;
        ASSERT_TRUE (CustomChords::addChord (set));
        EXPECT_EQ (set.customChordCount, 3);
        EXPECT_TRUE (set.customChordNotes[2].empty());
        EXPECT_EQ (set.durationsBeats, c.expected);
        EXPECT_EQ (set.timingDragged, ! c.expected.empty());
        // Adding a chord always resets rotation, since the chord order changes.
        EXPECT_EQ (set.rotationOffset, 0);
    }

    auto full = setOfCount (8);
    // A full set of eight refuses a ninth chord.
    EXPECT_FALSE (CustomChords::addChord (full));
    auto undragged = setOfCount (2);
    undragged.durationsBeats = { 8, 8 };
    ASSERT_TRUE (CustomChords::addChord (undragged));
    // Lengths that were not dragged are cleared, not split, so the new count gets the default
    // layout.
    EXPECT_TRUE (undragged.durationsBeats.empty());
}

TEST (CustomChordEditing, RemoveGivesTheLastChordsTimeToTheOneBefore)
{
    auto set = setOfCount (3);
    set.durationsBeats = { 8, 4, 4 };
    set.timingDragged = true;
    ASSERT_TRUE (CustomChords::removeLastChord (set));
    EXPECT_EQ (set.customChordCount, 2);
    // The removed chord's 4 beats go to the one before it, giving 8, 8; the freed slot's root goes
    // back to -1.
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 8, 8 }));
    EXPECT_EQ (set.customChordRoots[2], -1);

    auto undragged = setOfCount (3);
    undragged.durationsBeats = { 8, 4, 4 };
    ASSERT_TRUE (CustomChords::removeLastChord (undragged));
    // Without a drag, the stored lengths are cleared instead of merged.
    EXPECT_TRUE (undragged.durationsBeats.empty());

    CustomChordSet empty;
    EXPECT_FALSE (CustomChords::removeLastChord (empty));
}

TEST (CustomChordEditing, RotateBothWaysWithLengthsAndOffset)
{
    auto set = setOf ({ { 0 }, { 2 }, { 4 }, { 5 } });
    set.durationsBeats = { 1, 2, 3, 10 };
    ASSERT_TRUE (CustomChords::rotate (set, 1));
    EXPECT_EQ (set.customChordNotes[0], std::vector<int> { 2 });
    EXPECT_EQ (set.customChordNotes[3], std::vector<int> { 0 });
    EXPECT_EQ (set.customChordRoots[3], 0);
    // Lengths rotate with the chords, and rotationOffset records the shift.
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 2, 3, 10, 1 }));
    EXPECT_EQ (set.rotationOffset, 1);
    ASSERT_TRUE (CustomChords::rotate (set, -1));
    auto unrotated = setOf ({ { 0 }, { 2 }, { 4 }, { 5 } });
    unrotated.durationsBeats = { 1, 2, 3, 10 };
    // Rotating back undoes everything, including the offset returning to 0.
    EXPECT_EQ (set, unrotated);
    ASSERT_TRUE (CustomChords::rotate (set, -1));
    // Offsets wrap modulo the count: -1 from 0 is 3 for four chords.
    EXPECT_EQ (set.rotationOffset, 3);

    auto single = setOfCount (1);
    // A single chord can't rotate, so rotate returns false.
    EXPECT_FALSE (CustomChords::rotate (single, 1));
}

TEST (CustomChordEditing, ForkTakesTheProgressionAsItSounds)
{
    ChordProgression progression;
    // The first chord's pitch classes {7, 0, 3, 0} hold a duplicate and are out of order.
    progression.segments = { { 0, 8, { 7, 0, 3, 0 }, 0 }, { 8, 12, { 5, 8, 0 }, 8 }, { 12, 16, { 10, 2, 5 }, 10 } };
    progression.totalBeats = 16;
    auto set = setOfCount (5);
    set.rotationOffset = 2;

    CustomChords::forkFrom (set, progression, { { 0, 2, 3, 5, 7, 8, 10 }, 0 }, false);
    EXPECT_EQ (set.customChordCount, 3);
    // The fork sorts and dedupes the pitch classes into {0, 3, 7}.
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 0, 3, 7 }));
    EXPECT_EQ (set.customChordRoots[1], 8);
    EXPECT_TRUE (set.customChordNotes[3].empty());
    // Slots from the old count of five that lie past the three forked chords are cleared.
    EXPECT_EQ (set.customChordRoots[4], -1);
    // Lengths come from the segment spans 8, 4 and 4, and the remembered tonic from the key passed
    // in.
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 8, 4, 4 }));
    EXPECT_FALSE (set.timingDragged);
    EXPECT_EQ (set.rememberedKeyTonic, 0);
    EXPECT_EQ (set.rotationOffset, 0);
}

TEST (CustomChordEditing, SanitiseKeepsValuesFromOutsideInRange)
{
    auto set = setOf ({ { 0, 4, 12 }, { -1, 7, 99 } });
    set.customChordRoots[1] = 12;
    set.rememberedKeyScale = { 0, 13, 2 };
    set.rememberedKeyTonic = 40;
    set.rotationOffset = -3;
    set.durationsBeats = { 1e300, 1 };
    set.timingDragged = true;
    CustomChords::sanitise (set);
    // Pitch classes outside 0 to 11 are dropped: 12 from the first chord, -1 and 99 from the
    // second.
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 0, 4 }));
    EXPECT_EQ (set.customChordNotes[1], (std::vector<int> { 7 }));
    EXPECT_EQ (set.customChordRoots[1], -1);
    EXPECT_EQ (set.rememberedKeyScale, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (set.rememberedKeyTonic, -1);
    // -3 wraps modulo the count of two to 1.
    EXPECT_EQ (set.rotationOffset, 1);
    // A length of 1e300 makes the whole list invalid, so it is cleared and timingDragged is turned
    // off.
    EXPECT_TRUE (set.durationsBeats.empty());
    EXPECT_FALSE (set.timingDragged);

    // A near-zero length, a sum of 33 for two chords, and NaN each clear the lengths.
    for (const auto& lengths : std::vector<std::vector<double>> { { 0.000001, 4 }, { 20, 13 }, { std::nan (""), 1 } })
    {
        auto s = setOfCount (2);
        s.durationsBeats = lengths;
        CustomChords::sanitise (s);
        EXPECT_TRUE (s.durationsBeats.empty());
    }
    auto fine = setOfCount (2);
    // A sixteenth of a beat with the rest summing to 32 is kept.
    fine.durationsBeats = { 0.0625, 31.9375 };
    CustomChords::sanitise (fine);
    EXPECT_EQ (fine.durationsBeats.size(), 2u);
}
