/*
 * Tests ProgressionBuilder::fromPattern on patterns from TestLibrary. The arguments are the
 * pattern, a key pitch class, a bar count, a rotation and per-id tick overrides. Results are
 * compared through the segments' start beats, the total beat count, and each segment's pitch
 * classes and root. The numbers show 96 ticks per beat: half a bar is 192 ticks or 2 beats.
 * Lengths are scaled by bars / 4, so a 1536-tick pattern fills the loop exactly.
 */
#include "model/ProgressionBuilder.h"
#include "support/TestLibrary.h"

#include <gtest/gtest.h>

namespace
{
    // Collects each segment's start beat so a whole timeline can be compared in one expectation.
    std::vector<double> starts (const ChordProgression& p)
    {
        std::vector<double> result;
        for (const auto& s : p.segments)
            result.push_back (s.startBeat);
        return result;
    }
}

TEST (ProgressionBuilder, StretchesToTheLoopLength)
{
    struct Case { Pattern pattern; int bars; std::vector<double> starts; double total; };
    // popLoop is four equal chords; at 2 bars it spans 8 beats, giving starts 0, 2, 4, 6.
    // threeChordMinor at 1 bar starts at 0, 2, 3, a half-quarter-quarter split.
    const std::vector<Case> cases {
        { TestLibrary::popLoop(), 1, { 0, 1, 2, 3 }, 4 },
        { TestLibrary::popLoop(), 2, { 0, 2, 4, 6 }, 8 },
        { TestLibrary::popLoop(), 4, { 0, 4, 8, 12 }, 16 },
        { TestLibrary::popLoop(), 8, { 0, 8, 16, 24 }, 32 },
        { TestLibrary::threeChordMinor(), 1, { 0, 2, 3 }, 4 },
        { TestLibrary::threeChordMinor(), 8, { 0, 16, 24 }, 32 },
        // one chord keeps its four bars whatever the loop length
        { TestLibrary::oneChordCluster(), 1, { 0 }, 16 },
        { TestLibrary::oneChordCluster(), 2, { 0 }, 16 },
        { TestLibrary::oneChordCluster(), 8, { 0 }, 16 },
    };
    for (const auto& c : cases)
    {
        const auto built = ProgressionBuilder::fromPattern (c.pattern, 0, c.bars, 0, {});
        EXPECT_EQ (starts (built.progression), c.starts) << c.pattern.id << " at " << c.bars << " bars";
        EXPECT_DOUBLE_EQ (built.progression.totalBeats, c.total);
        EXPECT_DOUBLE_EQ (built.progression.segments.back().endBeat, c.total);
    }
}

TEST (ProgressionBuilder, PlacesChordsWithRootsInTheKey)
{
    // Key 2 is D. The expected roots 2, 9, 11 and 7 are D, A, B and G, each with its chord spelled
    // in absolute pitch classes.
    const auto built = ProgressionBuilder::fromPattern (TestLibrary::popLoop(), 2, 4, 0, {}); // D major
    const std::vector<std::vector<int>> chords { { 2, 6, 9 }, { 1, 4, 9 }, { 2, 6, 11 }, { 2, 7, 11 } };
    const std::vector<int> roots { 2, 9, 11, 7 };
    ASSERT_EQ (built.progression.segments.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (built.progression.segments[i].pitchClasses, chords[i]) << i;
        EXPECT_EQ (built.progression.segments[i].root, roots[i]) << i;
    }
}

TEST (ProgressionBuilder, TimingOverrideAppliesOnlyWithTheRightLength)
{
    const auto pattern = TestLibrary::popLoop();
    ChordTimingOverrides overrides;

    // 192, 576, 384 and 384 ticks are 2, 6, 4 and 4 beats. Eight bars double that to 4, 12, 8 and
    // 8, giving starts 0, 4, 16, 24.
    overrides[pattern.id] = { 192, 576, 384, 384 };
    auto built = ProgressionBuilder::fromPattern (pattern, 0, 8, 0, overrides);
    EXPECT_EQ (starts (built.progression), (std::vector<double> { 0, 4, 16, 24 })); // stretched after override

    // An override with two lengths for a four-chord pattern is ignored, so the default equal
    // layout applies.
    overrides[pattern.id] = { 768, 768 };
    built = ProgressionBuilder::fromPattern (pattern, 0, 4, 0, overrides);
    EXPECT_EQ (starts (built.progression), (std::vector<double> { 0, 4, 8, 12 }));

    overrides.clear();
    // An override stored under another pattern's id is not used.
    overrides["another_pattern"] = { 192, 576, 384, 384 };
    built = ProgressionBuilder::fromPattern (pattern, 0, 4, 0, overrides);
    EXPECT_EQ (starts (built.progression), (std::vector<double> { 0, 4, 8, 12 }));
}

TEST (ProgressionBuilder, OverrideIsKeptInRotatedOrder)
{
    const auto pattern = TestLibrary::popLoop();
    ChordTimingOverrides overrides { { pattern.id, { 192, 576, 384, 384 } } };
    // The override is applied to the chords in their rotated order, so G gets 2 beats, Am 6, and F
    // and C 4 each, giving starts 0, 2, 8, 12 at four bars.
    const auto built = ProgressionBuilder::fromPattern (pattern, 0, 4, 1, overrides);
    // rotation by one starts on G; the override's lengths apply to G, Am, F, C in that order
    EXPECT_EQ (built.progression.segments[0].root, 7);
    EXPECT_EQ (starts (built.progression), (std::vector<double> { 0, 2, 8, 12 }));
}

TEST (ProgressionBuilder, MissingOrZeroLengthsFallBackToHalfABar)
{
    auto pattern = TestLibrary::popLoop();
    // 384 ticks give 4 beats, and the missing, 0 and -5 lengths each fall back to 2 beats. That
    // gives starts 0, 4, 6, 8 and a total of 10 beats, which four bars leave unscaled.
    pattern.chordDurationsTicks = { 384, 0, -5 };     // one length missing, two unusable
    const auto built = ProgressionBuilder::fromPattern (pattern, 0, 4, 0, {});
    EXPECT_EQ (starts (built.progression), (std::vector<double> { 0, 4, 6, 8 }));
    EXPECT_DOUBLE_EQ (built.progression.totalBeats, 10.0);

    // while stretching, a length below 1 counts as 192 ticks
    const auto stretched = ProgressionBuilder::fromPattern (pattern, 0, 2, 0, {});
    // Two bars halve every length: 2, 1, 1 and 1 beats give starts 0, 2, 3, 4.
    EXPECT_EQ (starts (stretched.progression), (std::vector<double> { 0, 2, 3, 4 }));
}
