// Editing on the chord map driven by synthetic mouse events on a headless
// map over a real processor.
#include "ChordMapFixture.h"

#include "editor/chordmap/ChordMapGuideFile.h"

#include <set>

namespace
{
    // The pitch classes the processor holds for one custom chord slot.
    std::vector<int> slotNotes (KorvaniMidiFxProcessor& p, int slot)
    {
        return p.getCustomChordSet().customChordNotes[(size_t) slot];
    }

    // The root of a custom chord slot; the cases below expect -1 when no root is chosen.
    int slotRoot (KorvaniMidiFxProcessor& p, int slot)
    {
        return p.getCustomChordSet().customChordRoots[(size_t) slot];
    }

    /** Starts from an empty custom set at four bars. */
    void startEmptyCustomSet (ChordMapFixture& f)
    {
        selectPattern (f.processor(), 0, 4);
        f.processor().clearCustomChords();
        // Draining the queue here means later noteOnsIn results hold only notes the clicks under
        // test asked to hear.
        f.harness.process(); // nothing waits in the audition queue
    }

    /** A four-chord pattern laid out as eight columns (it is stored twice over). */
    SharedPatternList stretchedLibrary()
    {
        // Degrees 1 5 6 4 stored twice with chordCount set to 4, so the map lays out eight columns
        // while columns 4 to 7 repeat the pattern's chords 0 to 3.
        auto p = TestLibrary::makePattern ("1564x2_major_Uplifting", "major", { 1, 5, 6, 4, 1, 5, 6, 4 },
                                           { { 0, 4, 7 }, { 0, 4, 7 }, { 0, 3, 7 }, { 0, 4, 7 },
                                             { 0, 4, 7 }, { 0, 4, 7 }, { 0, 3, 7 }, { 0, 4, 7 } },
                                           { 192, 192, 192, 192, 192, 192, 192, 192 });
        p.chordCount = 4;
        return std::make_shared<const PatternList> (PatternList { p });
    }
}

TEST (ChordMapEditing, AClickOnAPatternsSecondChordForksItAndAuditionsTheNote)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);  // C, G, Am, F
    f.processor().setPatternRotation (0);

    f.click (f.cell (1, 69));  // A in the G chord's column

    const auto selection = f.processor().getSelection();
    EXPECT_TRUE (selection.useCustomProgression);
    const auto set = f.processor().getCustomChordSet();
    // Forking copies all four of the pattern's chords at rotation 0; only the clicked slot gains
    // the A.
    EXPECT_EQ (set.customChordCount, 4);
    EXPECT_EQ (set.rotationOffset, 0);
    EXPECT_EQ (set.customChordNotes[0], (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (set.customChordNotes[1], (std::vector<int> { 2, 7, 9, 11 }));
    EXPECT_EQ (set.customChordRoots[1], 7);
    // The snapshot the processor serves shows the edited chord straight away.
    EXPECT_EQ (f.processor().getCurrentProgressionSnapshot().segments[1].pitchClasses,
               (std::vector<int> { 2, 7, 9, 11 }));

    // G A B D is voiced 55 57 59 62 (reaching above 59, not raised): the A heard is 57.
    EXPECT_EQ (noteOnsIn (f.harness.process()), (std::vector<int> { 57 }));

    // Removing it again is heard as nothing.
    f.click (f.cell (1, 69));
    // The second click on the same cell removes A, leaving G B D as { 2, 7, 11 }, and a removal
    // queues nothing to hear.
    EXPECT_EQ (slotNotes (f.processor(), 1), (std::vector<int> { 2, 7, 11 }));
    EXPECT_TRUE (noteOnsIn (f.harness.process()).empty());
}

TEST (ChordMapEditing, AClickThatWouldForkAPatternWaitsForTheAnswer)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    std::vector<std::function<void()>> asked;
    // With askBeforeForking set, a click that would fork only hands over a callback; the fork and
    // the edit wait until it runs.
    f.map->askBeforeForking = [&] (std::function<void()> fork) { asked.push_back (std::move (fork)); };

    f.click (f.cell (1, 69));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_FALSE (f.processor().getSelection().useCustomProgression) << "nothing forks before the answer";

    // Answering yes performs the fork and then applies the pending click to slot 1.
    asked.front()();
    EXPECT_TRUE (f.processor().getSelection().useCustomProgression);
    EXPECT_EQ (slotNotes (f.processor(), 1), (std::vector<int> { 2, 7, 9, 11 }));

    // Editing the user's own chords asks nothing.
    f.click (f.cell (1, 69));
    EXPECT_EQ (asked.size(), 1u);
    EXPECT_EQ (slotNotes (f.processor(), 1), (std::vector<int> { 2, 7, 11 }));

    // An answer that arrives after the map has gone does nothing.
    selectPattern (f.processor(), 0, 4);
    f.click (f.cell (1, 69));
    ASSERT_EQ (asked.size(), 2u);
    // The harness is declared before the map, so the processor outlives it; the stored callback
    // must now leave the processor alone.
    f.map.reset();
    asked.back()();
    EXPECT_FALSE (f.processor().getSelection().useCustomProgression);
}

TEST (ChordMapEditing, StretchedColumnsEditTheirPatternChord)
{
    ChordMapFixture f (stretchedLibrary());
    selectPattern (f.processor(), 0, 4);
    ASSERT_EQ (f.map->currentDisplayProgression().segments.size(), 8u);

    f.click (f.cell (6, 61));  // column 6 is the pattern's chord 2 again

    // Note 61 is pitch class 1, so slot 2 (A C E as { 0, 4, 9 }) gains C sharp, while slot 6 keeps
    // the pattern's A C E: the edit went to the chord column 6 repeats.
    EXPECT_EQ (slotNotes (f.processor(), 2), (std::vector<int> { 0, 1, 4, 9 }));
    EXPECT_EQ (slotNotes (f.processor(), 6), (std::vector<int> { 0, 4, 9 }));
}

TEST (ChordMapEditing, ClicksBuildChordsAndTheNamedShapesChooseTheRoot)
{
    struct Case
    {
        const char* what;
        std::vector<int> clickedNotes;  // in the first column, in this order
        std::vector<int> notes;
        int root;
    };
    const Case cases[] {
        { "C E G", { 60, 64, 67 }, { 0, 4, 7 }, 0 },
        { "C E G then A: a minor seventh on A", { 60, 64, 67, 69 }, { 0, 4, 7, 9 }, 9 },
        { "A C E: the first note stays the root", { 69, 60, 64 }, { 0, 4, 9 }, 9 },
        { "E G C: the triad's root wins", { 64, 67, 60 }, { 0, 4, 7 }, 0 },
        { "C E, then C removed: no root", { 60, 64, 60 }, { 4 }, -1 },
        { "C E, then both removed", { 60, 64, 60, 64 }, {}, -1 },
        { "the same pitch class in the other octave removes it", { 60, 64, 52 }, { 0 }, 0 },
        { "C D G: a suspended second on C", { 60, 62, 67 }, { 0, 2, 7 }, 0 },
        { "D G C: D fits no shape, so the lowest fitting root (C sus2, not G sus4)", { 62, 67, 60 }, { 0, 2, 7 }, 0 },
    };
    // Each case starts a fresh fixture; a click toggles a pitch class, so the same class in any
    // octave removes it again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChordMapFixture f;
        startEmptyCustomSet (f);
        for (const auto note : c.clickedNotes)
            f.click (f.cell (0, note));
        EXPECT_EQ (slotNotes (f.processor(), 0), c.notes);
        EXPECT_EQ (slotRoot (f.processor(), 0), c.root);
        // Clicks in column 0 never create a second chord.
        EXPECT_EQ (f.processor().getCustomChordSet().customChordCount, 1);
    }
}

TEST (ChordMapEditing, TheFirstNoteOfAnEmptySetMakesOneChordAndIsHeard)
{
    ChordMapFixture f;
    startEmptyCustomSet (f);
    // Even an empty set shows one column to click in, and the first click fills chord 0.
    ASSERT_EQ (f.map->currentDisplayProgression().segments.size(), 1u);

    f.click (f.cell (0, 50));  // D
    EXPECT_EQ (f.processor().getCustomChordSet().customChordCount, 1);
    EXPECT_EQ (slotNotes (f.processor(), 0), (std::vector<int> { 2 }));
    // A lone D is voiced at 50 and raised to 62 (nearer the middle of the map).
    EXPECT_EQ (noteOnsIn (f.harness.process()), (std::vector<int> { 62 }));
}

TEST (ChordMapEditing, ClicksOutsideTheGridOrOnTheHandleChangeNothing)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    const auto before = f.processor().getCurrentProgressionSnapshot();
    const auto handle = f.geometry().grabHandle();

    // The key column, the header band, the right margin and the grab handle's centre all lie
    // outside the editable cells.
    for (const auto p : { juce::Point<float> (20.0f, 100.0f),           // key column
                          juce::Point<float> (300.0f, 10.0f),           // header
                          juce::Point<float> (908.0f, 100.0f),          // right margin
                          handle.getCentre() })
        f.click (p);

    EXPECT_FALSE (f.processor().getSelection().useCustomProgression);
    EXPECT_EQ (f.processor().getCurrentProgressionSnapshot(), before);

    // In the collapsed key view a click changes nothing either.
    f.processor().snapMode = KorvaniMidiFxProcessor::Key;
    f.click (f.cell (0, 61));
    EXPECT_FALSE (f.processor().getSelection().useCustomProgression);
    EXPECT_EQ (f.processor().getCurrentProgressionSnapshot(), before);
}

TEST (ChordMapEditing, BoundaryDragsAreThrottledAndAlwaysSentOnRelease)
{
    struct Case { int bars; int boundary; double target; };
    for (const auto& c : { Case { 1, 0, 1.5 }, Case { 8, 1, 13.5 } })
    {
        SCOPED_TRACE (juce::String (c.bars) + " bars");
        ChordMapFixture f;
        selectPattern (f.processor(), 0, c.bars);
        // Cleared first, so the press alone must be what requests preview silence.
        f.processor().previewSilenceRequested = false;
        const auto start = f.onBoundary (c.boundary);
        // progressionVersion counts updates sent to the processor, so its rise over v0 counts how
        // many drag events the throttle let through on the fixture's hand-set clock.
        const auto version = [&] { return f.processor().progressionVersion.load(); };

        f.press (start);
        EXPECT_TRUE (f.processor().boundaryDragActive.load());
        EXPECT_TRUE (f.processor().previewSilenceRequested.load());

        // Drag events 0, 30, 79, 80 and 100 ms apart from the first: two updates.
        const auto v0 = version();
        const auto t0 = f.now;
        for (const auto dt : { 0u, 30u, 79u, 80u, 100u })
        {
            f.now = t0 + dt;
            f.drag ({ f.xOfBeat (c.target) + 0.1f, start.y });
        }
        EXPECT_EQ (version() - v0, 2);
        EXPECT_TRUE (f.processor().boundaryDragActive.load());

        // The release sends one more update whatever the clock says, and ends the drag.
        f.release ({ f.xOfBeat (c.target) + 0.1f, start.y });
        EXPECT_EQ (version() - v0, 3);
        EXPECT_FALSE (f.processor().boundaryDragActive.load());
        // Boundary index i is the end beat of segment i; on a pattern the retiming happens without
        // forking.
        EXPECT_DOUBLE_EQ (f.processor().getCurrentProgressionSnapshot().segments[(size_t) c.boundary].endBeat, c.target);
        EXPECT_FALSE (f.processor().getSelection().useCustomProgression) << "a pattern's timing is retimed in place";
    }
}

TEST (ChordMapEditing, APressAndReleaseOnABoundaryStillSendsTheBeat)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    const auto before = f.processor().progressionVersion.load();
    const auto p = f.onBoundary (1);
    // Three pixels right of boundary 1 still grabs it; the beat sent on release resolves to 8.0,
    // the boundary's own position.
    f.press ({ p.x + 3.0f, p.y });
    f.release ({ p.x + 3.0f, p.y });
    EXPECT_EQ (f.processor().progressionVersion.load(), before + 1);
    EXPECT_DOUBLE_EQ (f.processor().getCurrentProgressionSnapshot().segments[1].endBeat, 8.0) << "snapped back";
}

TEST (ChordMapEditing, ACustomBoundaryDragAndADoubleClickResetTheTiming)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.click (f.cell (0, 61));  // forks: the custom set is on
    ASSERT_TRUE (f.processor().getSelection().useCustomProgression);

    // On a custom set, moving boundary 0 to beat 6 sets timingDragged, and the double-click below
    // puts it back at 4 and clears the flag.
    f.press (f.onBoundary (0));
    f.release ({ f.xOfBeat (6.0), 100.0f });
    EXPECT_DOUBLE_EQ (f.processor().getCurrentProgressionSnapshot().segments[0].endBeat, 6.0);
    EXPECT_TRUE (f.processor().getCustomChordSet().timingDragged);

    f.doubleClick (f.onBoundary (0));
    EXPECT_DOUBLE_EQ (f.processor().getCurrentProgressionSnapshot().segments[0].endBeat, 4.0);
    EXPECT_FALSE (f.processor().getCustomChordSet().timingDragged);
}

TEST (ChordMapEditing, ADoubleClickOnAPatternBoundaryForgetsItsTiming)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // On a pattern the drag is stored as one timing override rather than a fork.
    f.press (f.onBoundary (2));
    f.release ({ f.xOfBeat (13.0), 100.0f });
    ASSERT_EQ (f.processor().getChordTimingOverrides().size(), 1u);

    f.doubleClick ({ f.xOfBeat (5.0), 10.0f });  // not on a boundary: nothing
    EXPECT_EQ (f.processor().getChordTimingOverrides().size(), 1u);

    // A double-click on boundary 2 drops the override, so segment 2 ends at 12 again.
    f.doubleClick (f.onBoundary (2));
    EXPECT_TRUE (f.processor().getChordTimingOverrides().empty());
    EXPECT_DOUBLE_EQ (f.processor().getCurrentProgressionSnapshot().segments[2].endBeat, 12.0);
}

TEST (ChordMapEditing, FourPixelsIsAClickFivePixelsDragsTheGuideOut)
{
    struct Case { float distance; bool toggles; bool drags; };
    for (const auto& c : { Case { 4.0f, true, false }, Case { 4.9f, true, false }, Case { 5.0f, false, true } })
    {
        SCOPED_TRACE (c.distance);
        ChordMapFixture f;
        selectPattern (f.processor(), 0, 2);
        const auto start = f.cell (0, 61);
        // The offset is 0.6 and 0.8 of distance, a 3-4-5 triangle, so the straight-line distance
        // is exactly distance: under 5 pixels the gesture is a click that toggles a note and
        // forks, from 5 it drags the guide out.
        const juce::Point<float> end { start.x + c.distance * 0.6f, start.y + c.distance * 0.8f };

        f.press (start);
        f.drag (end);
        f.release (end);

        EXPECT_EQ (f.processor().getSelection().useCustomProgression, c.toggles);
        ASSERT_EQ (f.draggedFiles.size(), c.drags ? 1u : 0u);
        if (c.drags)
        {
            // The guide is written into the fixture's guide folder under its fixed name.
            EXPECT_EQ (f.draggedFiles[0], f.guideFolder.getChildFile ("Korvani Chord Map Guide.mid"));
            EXPECT_TRUE (f.map->isExternalDragActive());
        }
    }
}

TEST (ChordMapEditing, TheGuideDragWritesTheWholeMapOnceAndTogglesNothing)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 2);  // 8 beats: two loops in the guide
    const auto start = f.cell (1, 61);

    f.press (start);
    for (float dx = 5.0f; dx < 60.0f; dx += 5.0f)
        f.drag ({ start.x + dx, start.y });
    f.release (start);  // back where it started: still no click

    // Many drag events within one gesture still write and hand over a single file.
    ASSERT_EQ (f.draggedFiles.size(), 1u) << "one file per gesture";
    EXPECT_FALSE (f.processor().getSelection().useCustomProgression);

    juce::FileInputStream in (f.draggedFiles[0]);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    ASSERT_EQ (midi.getNumTracks(), 1);
    // The end time shows the whole progression was written, not just the chord under the pointer.
    EXPECT_DOUBLE_EQ (midi.getTrack (0)->getEndTime(), 16.0 * 960);

    // While the system drags, further gestures start no new file; its end clears the flag.
    f.press (start);
    f.drag ({ start.x + 20.0f, start.y });
    EXPECT_EQ (f.draggedFiles.size(), 1u);
    f.release ({ start.x + 20.0f, start.y });
    // finishDrag holds the onFinished the map passed to the drag hook; calling it stands for the
    // system reporting the drag's end.
    ASSERT_TRUE (f.finishDrag != nullptr);
    f.finishDrag();
    EXPECT_FALSE (f.map->isExternalDragActive());
}

TEST (ChordMapEditing, ARefusedSystemDragLeavesNoDragActive)
{
    ChordMapFixture f;
    // With the hook returning false the map must not hold a drag as active, yet the gesture still
    // must not count as a click.
    f.externalDragStarts = false;  // on Linux the call can fail without ever calling back
    selectPattern (f.processor(), 0, 4);
    const auto start = f.cell (0, 61);

    f.press (start);
    f.drag ({ start.x + 10.0f, start.y });
    f.release (start);
    // The file is still written and offered once even though the system refused it.
    EXPECT_EQ (f.draggedFiles.size(), 1u);
    EXPECT_FALSE (f.map->isExternalDragActive());
    EXPECT_FALSE (f.processor().getSelection().useCustomProgression) << "the gesture was a drag, not a click";

    // The next click works as a click.
    f.click (start);
    EXPECT_TRUE (f.processor().getSelection().useCustomProgression);
}

TEST (ChordMapEditing, ADragThatEndsAtOnceLeavesNoDragActive)
{
    ChordMapFixture f;
    // onFinished runs before the hook returns true; the map must end with no drag active rather
    // than set it from the return value afterwards.
    f.map->setExternalFileDrag ([] (const juce::File&, juce::Component&, std::function<void()> onFinished)
    {
        onFinished();  // a system whose drag is modal calls back before returning
        return true;
    });
    selectPattern (f.processor(), 0, 4);
    const auto start = f.cell (0, 61);
    f.press (start);
    f.drag ({ start.x + 10.0f, start.y });
    f.release ({ start.x + 10.0f, start.y });
    EXPECT_FALSE (f.map->isExternalDragActive());
}

TEST (ChordMapEditing, TheCollapsedViewStillDragsOutTheChords)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.processor().snapMode = KorvaniMidiFxProcessor::Key;
    const auto start = f.cell (0, 61);
    f.press (start);
    f.drag ({ start.x + 10.0f, start.y });
    f.release ({ start.x + 10.0f, start.y });
    ASSERT_EQ (f.draggedFiles.size(), 1u);

    // Four chords, each as the whole scale in key snap: every loop of the
    // snapshot's chords, not one long chord of the collapsed view.
    juce::FileInputStream in (f.draggedFiles[0]);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (in));
    std::set<double> chordStarts;
    for (const auto* e : *midi.getTrack (0))
        if (e->message.isNoteOn())
            chordStarts.insert (e->message.getTimeStamp());
    // Pattern 0 at four bars is 16 beats of four chords; at 960 ticks a beat each starts 3840
    // ticks after the last: 0, 3840, 7680, 11520.
    EXPECT_EQ (chordStarts, (std::set<double> { 0.0, 3840.0, 7680.0, 11520.0 }));
}

TEST (ChordMapEditing, AnEmptyProgressionDragsNothing)
{
    // An empty pattern library gives an empty progression: the hook is never called and no guide
    // file appears.
    ChordMapFixture f (std::make_shared<const PatternList>());
    f.press ({ 300.0f, 200.0f });
    f.drag ({ 320.0f, 200.0f });
    f.release ({ 320.0f, 200.0f });
    EXPECT_TRUE (f.draggedFiles.empty());
    EXPECT_FALSE (f.guideFolder.getChildFile (ChordMapGuideFile::kFileName).exists());
}

TEST (ChordMapEditing, AWindowClosedMidDragLetsThePreviewPlayAgain)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.press (f.onBoundary (0));
    f.drag ({ f.xOfBeat (3.0), 100.0f });
    ASSERT_TRUE (f.processor().boundaryDragActive.load());

    // No mouseUp follows once the map is destroyed, so its destruction must clear
    // boundaryDragActive itself.
    f.map.reset();
    EXPECT_FALSE (f.processor().boundaryDragActive.load());
}

TEST (ChordMapEditing, AWindowClosedDuringTheSystemDragIsNotCalledBack)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    const auto start = f.cell (0, 61);
    f.press (start);
    f.drag ({ start.x + 10.0f, start.y });
    ASSERT_TRUE (f.map->isExternalDragActive());

    f.map.reset();
    // The callback still held by the fixture must not reach the destroyed map; SUCCEED only
    // records that the call returned.
    f.finishDrag();  // the system reports the end after the window has gone
    SUCCEED();
}

TEST (ChordMapEditing, HoverHighlightsABoundaryAndTheHandle)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    const auto boundary = f.onBoundary (1);
    // Samples the header at y 12 above the boundary's rounded x, from a fresh paint on each call.
    const auto pillAt = [&] { return f.pixel ({ std::round (boundary.x), 12.0f }); };
    const auto idlePill = pillAt();

    // Hovering boundary 1 shows the resize cursor and paints that spot accentBright; moving to the
    // grab handle gives the hand cursor and returns it to its idle colour.
    f.map->mouseMove (f.event (boundary));
    EXPECT_TRUE (f.map->getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
    EXPECT_TRUE (coloursClose (pillAt(), KorvaniColours::accentBright));

    f.map->mouseMove (f.event (f.geometry().grabHandle().getCentre()));
    EXPECT_TRUE (f.map->getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
    EXPECT_TRUE (coloursClose (pillAt(), idlePill));

    f.map->mouseExit (f.event ({ -1.0f, -1.0f }));
    EXPECT_TRUE (f.map->getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}
