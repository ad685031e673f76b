/*
 * Checks how a preview schedule is built: a list of beat-stamped note-ons and note-offs made from
 * a chord progression, a key and a snap mode, plus the close-position voicing it relies on. Each
 * test calls PreviewSchedule::build or voiceChordClosePosition and compares the whole result with
 * a hand-written list. popLoop and cMajor are the shared input, and eventsBefore cuts a long
 * schedule down to its opening beats.
 */
#include "model/PreviewSchedule.h"
#include "model/Snapping.h"

#include <gtest/gtest.h>

// Lets gtest print a PreviewEvent in failure messages as {beat on/off note}; static keeps it local
// to this file.
static std::ostream& operator<< (std::ostream& os, const PreviewEvent& e)
{
    return os << "{" << e.beat << (e.isNoteOn ? " on " : " off ") << e.note << "}";
}

namespace
{
    // Fields go in aggregate order: start beat, end beat, pitch classes, root; the cases below
    // pass -1 as the root for a chord without one.
    ChordSegment segment (double start, double end, std::vector<int> pitchClasses, int root)
    {
        return { start, end, std::move (pitchClasses), root };
    }

    /** C, G, Am, F of four beats each, in C major. */
    ChordProgression popLoop()
    {
        return { { segment (0, 4, { 0, 4, 7 }, 0), segment (4, 8, { 7, 11, 2 }, 7),
                   segment (8, 12, { 9, 0, 4 }, 9), segment (12, 16, { 5, 9, 0 }, 5) },
                 16.0 };
    }

    const KeyScaleInfo cMajor { { 0, 2, 4, 5, 7, 9, 11 }, 0 };

    // Keeps the order of the events and drops any at or after the beat, so 4.5 keeps the first
    // chord and the start of the second.
    std::vector<PreviewEvent> eventsBefore (const std::vector<PreviewEvent>& events, double beat)
    {
        std::vector<PreviewEvent> result;
        for (const auto& e : events)
            if (e.beat < beat)
                result.push_back (e);
        return result;
    }
}

TEST (ClosePosition, StacksTheChordUpwardFromTheBase)
{
    struct Case { std::vector<int> pitchClasses; int root; int base; std::vector<int> expected; };
    // Trace of the first case: root 9 is placed first at 69, the lowest 9 at or above 60, then 0
    // and 4 follow above it as 72 and 76. In the fourth case, ordered by interval above root 7,
    // the tones are 7, 11, 2, giving 55, 59, 62 from base 48.
    const std::vector<Case> cases {
        { { 9, 0, 4 }, 9, 60, { 69, 72, 76 } },        // root first
        { { 9, 0, 4 }, -1, 60, { 60, 64, 69 } },       // no root: ascending pitch classes
        { { 0, 4, 7 }, 2, 60, { 60, 64, 67 } },        // a root outside the chord counts as none
        { { 2, 7, 11 }, 7, 48, { 55, 59, 62 } },       // written in any order, ordered by interval above the root
        { { 0, 4, 7, 11, 2 }, 0, 60, { 60, 62, 64, 67, 71 } }, // by interval: the ninth's 2 comes before the third
        { { 5 }, 5, 72, { 77 } },
        { {}, 0, 60, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (voiceChordClosePosition (c.pitchClasses, c.root, c.base), c.expected)
            << "root " << c.root << " base " << c.base;
}

TEST (PreviewSchedule, StrumsEachChordAndReleasesItBeforeTheNextStarts)
{
    const auto events = PreviewSchedule::build (popLoop(), cMajor, Snapping::chordTones);

    // Four chords, each with three note-ons and three note-offs, give 24 events.
    ASSERT_EQ (events.size(), 24u);
    // Notes of a chord are 0.125 beat apart, and at a change the old chord's note-offs come before
    // the new chord's note-ons on the same beat.
    const std::vector<PreviewEvent> aroundFirstChange {
        { 0.0, true, 60 }, { 0.125, true, 64 }, { 0.25, true, 67 },
        { 4.0, false, 60 }, { 4.0, false, 64 }, { 4.0, false, 67 },
        { 4.0, true, 67 }, { 4.125, true, 71 }, { 4.25, true, 74 },
    };
    EXPECT_EQ (eventsBefore (events, 4.5), aroundFirstChange);

    // The last chord is released at the loop's end.
    EXPECT_EQ (events.back(), (PreviewEvent { 16.0, false, 72 }));
}

TEST (PreviewSchedule, ModesChooseWhatIsStrummed)
{
    struct Case { const char* name; ChordProgression progression; KeyScaleInfo key; int mode; std::vector<PreviewEvent> expected; };
    // Half a beat holds four 0.125 steps, so the first case's expected list has no 71; root mode
    // moves root 0 to 72 and root 7 to 79.
    const std::vector<Case> cases {
        { "five tones in half a beat get four notes",
          { { segment (0, 0.5, { 0, 4, 7, 11, 2 }, 0) }, 0.5 }, cMajor, Snapping::chordTones,
          { { 0.0, true, 60 }, { 0.125, true, 62 }, { 0.25, true, 64 }, { 0.375, true, 67 },
            { 0.5, false, 60 }, { 0.5, false, 62 }, { 0.5, false, 64 }, { 0.5, false, 67 } } },
        { "root mode: each root alone from note 72",
          { { segment (0, 4, { 0, 4, 7 }, 0), segment (4, 8, { 7, 11, 2 }, 7) }, 8.0 }, cMajor, Snapping::rootOnly,
          { { 0.0, true, 72 }, { 4.0, false, 72 }, { 4.0, true, 79 }, { 8.0, false, 79 } } },
        { "root mode without a root keeps the chord at note 60",
          { { segment (0, 4, { 0, 4, 7 }, -1) }, 4.0 }, cMajor, Snapping::rootOnly,
          { { 0.0, true, 60 }, { 0.125, true, 64 }, { 0.25, true, 67 },
            { 4.0, false, 60 }, { 4.0, false, 64 }, { 4.0, false, 67 } } },
        { "key mode without a key plays the chords",
          { { segment (0, 2, { 0, 4, 7 }, 0), segment (2, 4, { 5, 9, 0 }, 5) }, 4.0 }, KeyScaleInfo {}, Snapping::keyScale,
          { { 0.0, true, 60 }, { 0.125, true, 64 }, { 0.25, true, 67 },
            { 2.0, false, 60 }, { 2.0, false, 64 }, { 2.0, false, 67 },
            { 2.0, true, 65 }, { 2.125, true, 69 }, { 2.25, true, 72 },
            { 4.0, false, 65 }, { 4.0, false, 69 }, { 4.0, false, 72 } } },
        { "an empty progression", {}, cMajor, Snapping::chordTones, {} },
        { "a progression without length", { { segment (0, 0, { 0, 4, 7 }, 0) }, 0.0 }, cMajor, Snapping::chordTones, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PreviewSchedule::build (c.progression, c.key, c.mode), c.expected) << c.name;
}

TEST (PreviewSchedule, KeyModeStrumsTheScaleOnceForTheWholeLoop)
{
    const auto events = PreviewSchedule::build (popLoop(), cMajor, Snapping::keyScale);

    std::vector<PreviewEvent> expected;
    const std::vector<int> scale { 60, 62, 64, 65, 67, 69, 71 };
    // The i-th scale note is struck at 0.125 × i, so the last, 71, falls on beat 0.75.
    for (size_t i = 0; i < scale.size(); ++i)
        expected.push_back ({ 0.125 * (double) i, true, scale[i] });
    for (const auto note : scale)
        expected.push_back ({ 16.0, false, note });

    EXPECT_EQ (events, expected);
}
