/*
 * Checks the music-theory helpers: the scale table picked by a mode's name, turning a degree's
 * chord intervals into sorted, distinct pitch classes in a key, the key scale a built progression
 * carries, and rotation of plain vectors and of chord patterns. Each test runs a table of cases in
 * a loop and tags failures with the input. The patterns come from TestLibrary; from the rotation
 * cases, popLoop has the degrees 1, 5, 6, 4.
 */
#include "model/ProgressionBuilder.h"
#include "model/Theory.h"
#include "support/TestLibrary.h"

#include <gtest/gtest.h>

TEST (Theory, ScaleTablesByModeText)
{
    const std::vector<std::pair<juce::String, Theory::ScaleTable>> cases {
        { "natural_minor",  { 0, 2, 3, 5, 7, 8, 10 } },
        { "harmonic_minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "phrygian",       { 0, 1, 3, 5, 7, 8, 10 } },
        { "major",          { 0, 2, 4, 5, 7, 9, 11 } },
        { "dorian",         { 0, 2, 3, 5, 7, 9, 10 } },
        { "lydian",         { 0, 2, 4, 6, 7, 9, 11 } },
        { "mixolydian",     { 0, 2, 4, 5, 7, 9, 10 } },
        { "locrian",        { 0, 1, 3, 5, 6, 8, 10 } },
        { "",               { 0, 2, 3, 5, 7, 8, 10 } },  // unknown texts are natural minor
        { "Major",          { 0, 2, 3, 5, 7, 8, 10 } },  // compared exactly
    };
    for (const auto& [mode, table] : cases)
        EXPECT_EQ (Theory::scaleFor (mode), table) << mode;
}

TEST (Theory, AbsolutePitchClassesAreSortedDistinctAndTransposed)
{
    struct Case { const char* mode; int degree; std::vector<int> intervals; int key; std::vector<int> expected; };
    // Worked case: in major, degree 5 lies 7 semitones up, so G7's intervals 0, 4, 7, 10 give 7,
    // 11, 14, 17, which wrap to 7, 11, 2, 5 and sort to 2, 5, 7, 11. The key wraps too: -1 and 23
    // both become 11, so major intervals give 11, 15, 18, which become 11, 3, 6 and sort to 3, 6,
    // 11.
    const std::vector<Case> cases {
        { "major", 1, { 0, 4, 7 }, 0, { 0, 4, 7 } },
        { "major", 5, { 0, 4, 7, 10 }, 0, { 2, 5, 7, 11 } },   // G7
        { "major", 1, { 0, 12, 7 }, 0, { 0, 7 } },             // an octave doubling lists once
        { "natural_minor", 6, { 0, 4, 7 }, 9, { 0, 5, 9 } },   // VI of A minor is F
        { "major", 1, { 0, 4, 7 }, -1, { 3, 6, 11 } },         // B major from a negative offset
        { "major", 1, { 0, 4, 7 }, 23, { 3, 6, 11 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Theory::absolutePitchClasses (c.mode, c.degree, c.intervals, c.key), c.expected)
            << c.mode << " degree " << c.degree << " key " << c.key;
}

TEST (Theory, KeyScaleFollowsKeyOffsetAndWrapsNegativeOffsets)
{
    const auto pattern = TestLibrary::popLoop();
    // Key offsets 11 and -1 must give the same key, which checks that a negative offset wraps
    // rather than being clamped or refused.
    for (const auto offset : { 11, -1 })
    {
        const auto built = ProgressionBuilder::fromPattern (pattern, offset, 4, 0, {});
        // The scale is listed from the tonic upward, not sorted: 11 plus the major steps gives 11,
        // 13, 15, 16, 18, 20, 22, which wrap to 11, 1, 3, 4, 6, 8, 10.
        EXPECT_EQ (built.key.scalePitchClasses, (std::vector<int> { 11, 1, 3, 4, 6, 8, 10 })) << offset;
        EXPECT_EQ (built.key.tonic, 11) << offset;
    }
}

TEST (Theory, RotateVectorMovesTheFirstKElementsToTheEnd)
{
    const std::vector<int> list { 1, 2, 3, 4 };
    // Rotating by 0 and by the full length both return the list as it was, and an empty list stays
    // empty for any k.
    EXPECT_EQ (rotateVector (list, 0), list);
    EXPECT_EQ (rotateVector (list, 1), (std::vector<int> { 2, 3, 4, 1 }));
    EXPECT_EQ (rotateVector (list, 3), (std::vector<int> { 4, 1, 2, 3 }));
    EXPECT_EQ (rotateVector (list, 4), list);
    EXPECT_TRUE (rotateVector (std::vector<int> {}, 2).empty());
}

TEST (Theory, RotatePatternWrapsBothWaysAndLeavesOneChordPatterns)
{
    const auto pattern = TestLibrary::popLoop();
    struct Case { int rotation; std::vector<int> degrees; };
    // The rotation wraps in both directions. With four chords, 5 acts as 1 and 4 as 0. A rotation
    // of -1 moves the last chord to the front, and -5 acts as -1.
    const std::vector<Case> cases {
        { 0, { 1, 5, 6, 4 } }, { 1, { 5, 6, 4, 1 } }, { 5, { 5, 6, 4, 1 } },
        { -1, { 4, 1, 5, 6 } }, { -5, { 4, 1, 5, 6 } }, { 4, { 1, 5, 6, 4 } },
    };
    for (const auto& c : cases)
    {
        const auto rotated = rotatePattern (pattern, c.rotation);
        EXPECT_EQ (rotated.degrees, c.degrees) << c.rotation;
        EXPECT_EQ (rotated.id, pattern.id);
    }

    auto uneven = TestLibrary::threeChordMinor();
    const auto rotated = rotatePattern (uneven, -1);
    // A rotation of -1 moves the last chord to the front. Each chord's duration and intervals move
    // with its degree, so the durations become 384, 768, 384 and the first intervals are the old
    // last ones.
    EXPECT_EQ (rotated.chordDurationsTicks, (std::vector<int> { 384, 768, 384 }));
    EXPECT_EQ (rotated.chordIntervals.front(), uneven.chordIntervals.back());

    const auto cluster = TestLibrary::oneChordCluster();
    // A one-chord pattern has nothing to rotate, so every rotation, whether negative or larger
    // than its length, gives back the same degrees.
    for (const auto r : { -3, 1, 2, 7 })
        EXPECT_EQ (rotatePattern (cluster, r).degrees, cluster.degrees) << r;
}
