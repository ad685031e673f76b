/*
 * Tests two CustomChords helpers that edit a CustomChordSet. Each toggle case starts from a fresh
 * two-chord set with dragged timing and toggles one pitch class in one slot. It then checks the
 * returned flag, the slot's notes and root, the chord count, and whether the timing state
 * survived: the durations, the rotation offset and the dragged flag. The cases show that a slot
 * below the current count keeps that timing. A slot at or beyond the count raises the count to
 * slot + 1 and clears all three timing fields. Out-of-range input changes nothing, and
 * rootByNamedShape is checked for the order in which its shape tiers win.
 */
#include "model/CustomChordToggle.h"

#include <gtest/gtest.h>

namespace
{
    // Builds C E G rooted on 0 and F A rooted on 5, with a non-zero rotation, two durations and
    // the dragged flag set, so each case can see whether toggling reset the timing.
    CustomChordSet twoChordsWithDraggedTiming()
    {
        CustomChordSet set;
        set.customChordNotes[0] = { 0, 4, 7 };
        set.customChordRoots[0] = 0;
        set.customChordNotes[1] = { 5, 9 };
        set.customChordRoots[1] = 5;
        set.customChordCount = 2;
        set.rotationOffset = 1;
        set.durationsBeats = { 10.0, 6.0 };
        set.timingDragged = true;
        return set;
    }
}

TEST (CustomChordToggle, EditsInsideTheSetKeepItsTimingAndBeyondItResetIt)
{
    // One toggle scenario: the slot and pitch class passed in, then the expected return value,
    // slot contents, root, chord count and whether the timing fields survive.
    struct Case
    {
        const char* what;
        int slot, pitchClass;
        bool added;
        std::vector<int> notes;
        int root, count;
        bool timingKept;
    };
    // Slot 3 with two chords expects a count of 4 (slot + 1) and 7 expects 8. Removing 5 from F A
    // leaves only 9 with root -1. Adding 2 to F A expects the sorted notes 2 5 9 and the root
    // moved to 2.
    const Case cases[] {
        { "adding to the first chord", 0, 11, true, { 0, 4, 7, 11 }, 0, 2, true },
        { "removing the second chord's root", 1, 5, false, { 9 }, -1, 2, true },
        { "slot 3 with two chords makes four", 3, 2, true, { 2 }, 2, 4, false },
        { "the last slot", 7, 6, true, { 6 }, 6, 8, false },
        { "D added to F A: D minor by shape", 1, 2, true, { 2, 5, 9 }, 2, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto set = twoChordsWithDraggedTiming();
        EXPECT_EQ (CustomChords::toggleNote (set, c.slot, c.pitchClass), c.added);
        EXPECT_EQ (set.customChordNotes[(size_t) c.slot], c.notes);
        EXPECT_EQ (set.customChordRoots[(size_t) c.slot], c.root);
        EXPECT_EQ (set.customChordCount, c.count);
        EXPECT_EQ (set.timingDragged, c.timingKept);
        // A reset leaves no durations at all rather than a resized list, and the rotation goes
        // back to 0.
        EXPECT_EQ (set.durationsBeats.size(), c.timingKept ? 2u : 0u);
        EXPECT_EQ (set.rotationOffset, c.timingKept ? 1 : 0);
    }
}

TEST (CustomChordToggle, OutOfRangeSlotsAndPitchClassesChangeNothing)
{
    // Slots -1 and 8 fall outside 0..7, and pitch classes -1 and 12 fall outside 0..11.
    for (const auto& [slot, pc] : { std::pair { -1, 0 }, std::pair { 8, 0 }, std::pair { 0, -1 }, std::pair { 0, 12 } })
    {
        auto set = twoChordsWithDraggedTiming();
        EXPECT_FALSE (CustomChords::toggleNote (set, slot, pc));
        // Whole-set equality against a fresh fixture catches a change to any field, not just the
        // ones checked above.
        EXPECT_EQ (set, twoChordsWithDraggedTiming()) << slot << ", " << pc;
    }
}

TEST (CustomChordToggle, ShapeTiersAreTriedInOrder)
{
    struct Case { std::vector<int> notes; int currentRoot; int root; };
    // Each row gives the notes, the current root and the expected root. The last row shows that a
    // matching shape replaces the current root 5 with 2, while the diminished seventh keeps
    // whichever of its notes is current.
    const Case cases[] {
        { { 0, 4, 7, 9 }, 0, 9 },    // A minor seventh (tier 2) before C sixth (tier 3)
        { { 0, 3, 6, 9 }, 6, 6 },    // diminished seventh: every note fits, the current root stays
        { { 0, 3, 6, 9 }, -1, 0 },   // ... or the lowest is taken
        { { 0, 2, 4, 7 }, 4, 0 },    // C add9 (tier 4)
        { { 0, 1, 2 }, 1, 1 },       // no shape: unchanged
        { { 2, 5, 9 }, 5, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CustomChords::rootByNamedShape (c.notes, c.currentRoot), c.root);
}
