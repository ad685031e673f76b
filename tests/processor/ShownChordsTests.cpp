/*
 * Checks which chords the processor saves and when it counts its custom chord set as saved.
 * saveShownChords writes the chords on show, which are the pattern's while a pattern plays, and
 * leaves the custom set and the selection as they were. Loading that file later makes those chords
 * the custom set. customChordsAreSaved and customChordsMatchSavedSet compare the custom set with a
 * saved file, so a transpose after saving makes both false.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    struct ShownChords : public ::testing::Test
    {
        ShownChords() { selectPattern (h.processor, 0, 4); }

        static CustomChordSet threeChords()
        {
            CustomChordSet set;
            set.customChordNotes[0] = { 7, 0, 4 };   // stored unsorted, as clicks may leave them
            set.customChordNotes[1] = { 0, 5, 9 };
            set.customChordNotes[2] = { 2, 7, 11 };
            set.customChordCount = 3;
            return set;
        }

        static std::vector<std::vector<int>> chordsOf (const CustomChordSet& set)
        {
            // Only the first customChordCount entries are compared, so unused slots never make two
            // sets differ.
            return { set.customChordNotes.begin(), set.customChordNotes.begin() + set.customChordCount };
        }

        ProcessorHarness h;
    };
}

TEST_F (ShownChords, SavingWhileAPatternPlaysSavesThePatternAndLeavesTheCustomSetAlone)
{
    h.processor.installCustomChordSet (threeChords(), 4);
    h.processor.selectPattern (0); // the pattern plays again; the custom set is kept
    const auto customBefore = h.processor.getCustomChordSet();
    const auto shown = h.processor.getShownChordSet();
    // The shown and custom chords must differ, or the checks below could not tell which one was
    // saved.
    ASSERT_NE (chordsOf (shown), chordsOf (customBefore));

    const auto file = h.processor.saveShownChords ("Pop loop");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (h.processor.getCustomChordSet(), customBefore);
    EXPECT_FALSE (h.processor.getSelection().useCustomProgression);

    // Loading fills the custom set from the file, proving the file holds the shown chords.
    h.processor.loadSavedChordSet (file);
    EXPECT_EQ (chordsOf (h.processor.getCustomChordSet()), chordsOf (shown));
}

TEST_F (ShownChords, TheCustomSetCountsAsSavedOnlyWhileASavedFileHasItsChords)
{
    EXPECT_TRUE (h.processor.customChordsAreSaved()) << "an empty set loses nothing";

    h.processor.installCustomChordSet (threeChords(), 4);
    EXPECT_FALSE (h.processor.customChordsAreSaved());

    const auto file = h.processor.saveCustomChords ("Three");
    EXPECT_TRUE (h.processor.customChordsAreSaved());
    EXPECT_TRUE (h.processor.customChordsMatchSavedSet (file));

    h.processor.transposeCustomChords (1);
    EXPECT_FALSE (h.processor.customChordsAreSaved()) << "edited since it was saved";
    EXPECT_FALSE (h.processor.customChordsMatchSavedSet (file));
    // A file that does not exist never matches.
    EXPECT_FALSE (h.processor.customChordsMatchSavedSet (h.documents.getChildFile ("missing.kvchords")));
}
