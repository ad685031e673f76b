/*
 * Checks the processor's custom chord set: forking the current pattern into a set, removing,
 * rotating and installing chords, and how key and loop-length changes treat the rotation and
 * dragged chord lengths of both a pattern and a set. The fixture starts on pattern 0 over four
 * bars, the pop loop of four four-beat chords. segmentLengths reads the current progression
 * snapshot, and most tests compare its lengths in beats. Several tests add and then remove a chord
 * to get that loop as a custom set before working on it.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    struct CustomChordOperations : public ::testing::Test
    {
        CustomChordOperations() { selectPattern (h.processor, 0, 4); }

        // Each length is endBeat minus startBeat, in the snapshot's order.
        std::vector<double> segmentLengths()
        {
            std::vector<double> lengths;
            for (const auto& s : h.processor.getCurrentProgressionSnapshot().segments)
                lengths.push_back (s.endBeat - s.startBeat);
            return lengths;
        }

        ProcessorHarness h;
    };
}

TEST_F (CustomChordOperations, AddForksThePatternAsItSoundsAndSwitchesTheSetOn)
{
    selectPattern (h.processor, 0, 2, 7);      // G major over two bars
    h.processor.addCustomChord();

    const auto selection = h.processor.getSelection();
    EXPECT_TRUE (selection.useCustomProgression);
    const auto set = h.processor.getCustomChordSet();
    // The four forked chords plus the added one make five. Their default layout shares the 8 beats
    // of two bars as 2+2+2+1+1.
    EXPECT_EQ (set.customChordCount, 5);
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 2, 7, 11 }));
    // The pop loop's second root, 7, moved up 7 semitones wraps to 14 mod 12 = 2.
    EXPECT_EQ (set.customChordRoots[1], 2);
    EXPECT_EQ (set.rememberedKeyTonic, 7);
    // five chords at two bars: the default layout
    EXPECT_EQ (segmentLengths(), (std::vector<double> { 2, 2, 2, 1, 1 }));
}

TEST_F (CustomChordOperations, RemoveWithADraggedPatternKeepsItsTiming)
{
    // Moving the first boundary from beat 4 to beat 2 shortens the first chord to 2 and stretches
    // the second to 6.
    h.processor.setChordBoundaryBeat (0, 2.0);
    EXPECT_EQ (segmentLengths(), (std::vector<double> { 2, 6, 4, 4 }));
    h.processor.removeLastCustomChord();           // forks the dragged pattern first
    const auto set = h.processor.getCustomChordSet();
    EXPECT_TRUE (set.timingDragged);
    // The removed last chord's 4 beats go to the chord before it (4 + 4 = 8), so the loop still
    // spans 16 beats.
    EXPECT_EQ (set.durationsBeats, (std::vector<double> { 2, 6, 8 }));
    EXPECT_EQ (segmentLengths(), (std::vector<double> { 2, 6, 8 }));
}

TEST_F (CustomChordOperations, PatternBoundaryDragIsIgnoredWhileTheSetIsOn)
{
    h.processor.clearCustomChords();
    EXPECT_TRUE (h.processor.getCurrentProgressionSnapshot().segments.empty());
    h.processor.setChordBoundaryBeat (0, 2.0);
    // A pattern boundary drag records no override while the custom set is on.
    EXPECT_TRUE (h.processor.getChordTimingOverrides().empty());

    // back on the pattern: selecting it forgets any override, rotating it too
    h.processor.selectPattern (0);
    h.processor.setChordBoundaryBeat (1, 6.0);
    EXPECT_EQ (h.processor.getChordTimingOverrides().size(), 1u);
    h.processor.setPatternRotation (1);
    EXPECT_TRUE (h.processor.getChordTimingOverrides().empty());
}

TEST_F (CustomChordOperations, KeyChangeMovesTheCustomChordsAndLoopChangeResetsTheirLayout)
{
    h.processor.addCustomChord();
    h.processor.removeLastCustomChord();           // the pop loop again, as a custom set
    h.processor.setCustomChordBoundaryBeat (0, 6.0);
    // The first boundary moves from beat 4 to 6, so the second chord shrinks to 2.
    EXPECT_EQ (segmentLengths(), (std::vector<double> { 6, 2, 4, 4 }));

    h.processor.setKeyOffset (-3);                 // to A: every chord moves up nine semitones
    auto set = h.processor.getCustomChordSet();
    // Worked example: C's 0, 4, 7 plus 9 gives 9, 13, 16, which wrap mod 12 to 9, 1, 4.
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 9, 1, 4 }));  // order kept, not re-sorted
    EXPECT_EQ (h.processor.getSelection().keyOffset, 9);

    h.processor.setLoopBars (1);
    // One bar is 4 beats, shared evenly by the four chords.
    EXPECT_EQ (segmentLengths(), (std::vector<double> { 1, 1, 1, 1 }));
    h.processor.setLoopBars (3);                   // not a loop length: ignored
    EXPECT_EQ (h.processor.getSelection().loopBars, 1);
}

TEST_F (CustomChordOperations, RotationStepperRotatesTheSet)
{
    h.processor.addCustomChord();
    h.processor.removeLastCustomChord();
    h.processor.rotateCustomChords (-1);
    const auto progression = h.processor.getCurrentProgressionSnapshot();
    EXPECT_EQ (progression.segments.front().root, 5);   // F first
    // Rotating by -1 on four chords is stored as 3, the step count taken mod 4.
    EXPECT_EQ (h.processor.getCustomChordSet().rotationOffset, 3);
}

TEST_F (CustomChordOperations, InstallRangeChecksAndSwitchesOn)
{
    CustomChordSet set;
    set.customChordCount = 2;
    set.customChordNotes[0] = { 0, 4, 12 };
    set.customChordNotes[1] = { 7, 11, 2 };
    set.customChordRoots = { 0, 7, -1, -1, -1, -1, -1, -1 };
    h.processor.installCustomChordSet (set, 8);

    EXPECT_EQ (h.processor.getSelection().loopBars, 8);
    const auto progression = h.processor.getCurrentProgressionSnapshot();
    ASSERT_EQ (progression.segments.size(), 2u);
    // The 12 in the first chord's notes is not kept, so only 0 and 4 remain.
    EXPECT_EQ (progression.segments[0].pitchClasses, (std::vector<int> { 0, 4 }));
    // Eight bars of 4 beats make 32.
    EXPECT_DOUBLE_EQ (progression.totalBeats, 32.0);

    h.processor.installCustomChordSet (set, 5);       // not a loop length: kept
    EXPECT_EQ (h.processor.getSelection().loopBars, 8);
}

//==============================================================================
// The window's key and loop controls act on the selection in force.

TEST_F (CustomChordOperations, AKeyChangeKeepsAPatternsRotationAndDraggedLengths)
{
    h.processor.setPatternRotation (1);
    h.processor.setChordBoundaryBeat (0, 2.0);
    const auto lengths = segmentLengths();

    h.processor.setKeyOffset (5);
    const auto selection = h.processor.getSelection();
    EXPECT_EQ (selection.keyOffset, 5);
    EXPECT_EQ (selection.patternRotation, 1);
    EXPECT_EQ (h.processor.getChordTimingOverrides().size(), 1u);
    EXPECT_EQ (segmentLengths(), lengths);
}

TEST_F (CustomChordOperations, AKeyChangeKeepsACustomSetsRotationAndDraggedLengths)
{
    h.processor.addCustomChord();
    h.processor.rotateCustomChords (1);
    h.processor.setCustomChordBoundaryBeat (0, 3.0);
    const auto before = h.processor.getCustomChordSet();

    h.processor.setKeyOffset (2);
    const auto after = h.processor.getCustomChordSet();
    EXPECT_EQ (after.rotationOffset, before.rotationOffset);
    EXPECT_EQ (after.durationsBeats, before.durationsBeats);
    EXPECT_TRUE (after.timingDragged);
    ASSERT_EQ (after.customChordNotes[0].size(), before.customChordNotes[0].size());
    for (size_t i = 0; i < before.customChordNotes[0].size(); ++i)
        EXPECT_EQ ((before.customChordNotes[0][i] + 2) % 12, after.customChordNotes[0][i]);
}

TEST_F (CustomChordOperations, TheLoopLengthInForceChangesNothing)
{
    h.processor.addCustomChord();
    h.processor.setCustomChordBoundaryBeat (0, 3.0);
    const auto before = h.processor.getCustomChordSet();
    const auto version = h.processor.progressionVersion.load();

    // The loop length already in force is passed back in, so the set and progressionVersion must
    // stay unchanged.
    h.processor.setLoopBars (h.processor.getSelection().loopBars);
    EXPECT_EQ (h.processor.getCustomChordSet(), before) << "the dragged lengths stay";
    EXPECT_EQ (h.processor.progressionVersion.load(), version) << "nothing was rebuilt";

    h.processor.setLoopBars (8);
    EXPECT_FALSE (h.processor.getCustomChordSet().timingDragged) << "a new length lays the chords out afresh";
}
