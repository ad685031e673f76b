// The chord map painted headless on a real processor and checked at chosen
// pixels. Each state is also written as a PNG for a person to look at.
#include "ChordMapFixture.h"

#include "editor/chordmap/ChordMapColours.h"

#include <chrono>
#include <limits>

using namespace KorvaniColours;

namespace
{
    // Expected cell colours, each built by composing an accent tint over the row background with
    // over, so pixel checks compare against the same layering instead of fixed RGB values;
    // faintPlayingNote sits on playingCell because the playing column's tint lies under its faint
    // notes.
    const auto emptyCell = ChordMapColours::rowBg;
    const auto playingCell = over (ChordMapColours::rowBg, accent.withAlpha ((juce::uint8) 0x24));
    const auto litNote = over (ChordMapColours::rowBg, accent.withAlpha ((juce::uint8) 0x8c));
    const auto faintNote = over (ChordMapColours::rowBg, accent.withAlpha ((juce::uint8) 0x1f));
    const auto faintPlayingNote = over (playingCell, accent.withAlpha ((juce::uint8) 0x38));

    /** A point in a column's cell row, a few pixels inside its left edge, clear of the separator. */
    juce::Point<float> nearLeftOf (ChordMapFixture& f, int column, int note)
    {
        // The fixture's cell point fixes y for the note, then x is moved four pixels past the
        // column's start as the geometry derives it from the displayed segment and the total
        // beats.
        auto p = f.cell (column, note);
        const auto display = f.map->currentDisplayProgression();
        // segments is indexed without a bounds check, so column must be below the displayed
        // segment count.
        p.x = f.geometry().column (display.segments[(size_t) column], display.totalBeats).start + 4.0f;
        return p;
    }
}

TEST (ChordMapPaint, PatternColumnsWithThePlayingChordLit)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);  // C, G, Am, F: one bar each
    // With four beats per chord, ppq 8 lands on the third chord (8 / 4 = 2), which the assertion
    // checks before any pixel is read.
    f.harness.playHead.ppq = 8.0;
    f.harness.process();                  // the host is in the third bar
    ASSERT_EQ (f.processor().currentChordIndex.load(), 2);

    const auto image = f.snapshot();
    saveSnapshot (image, "pattern");
    // Truncates the float point to whole pixel coordinates before reading the image.
    const auto at = [&] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };

    // C major, not playing: drawn an octave up (60, 64, 67), its other octave faint.
    for (const auto note : { 60, 64, 67 })
        EXPECT_TRUE (coloursClose (at (f.cell (0, note)), litNote)) << note;
    // The same pitch classes an octave lower are painted faint, not lit.
    for (const auto note : { 48, 52, 55 })
        EXPECT_TRUE (coloursClose (at (f.cell (0, note)), faintNote)) << note;
    // 61 is not a tone of C major, so its cell keeps the bare row background.
    EXPECT_TRUE (coloursClose (at (f.cell (0, 61)), emptyCell));

    // G major reaches above 59 and stays where it is voiced.
    for (const auto note : { 55, 59, 62 })
        EXPECT_TRUE (coloursClose (at (f.cell (1, note)), litNote)) << note;

    // A minor is playing: bright blocks where it is voiced (57, 60, 64), a tinted column.
    for (const auto note : { 57, 60, 64 })
        EXPECT_TRUE (coloursClose (at (f.cell (2, note)), accentBright)) << note;
    // In the playing column the chord's tones in the other octave (48, 52 below, 69 above) use
    // faintPlayingNote, layered on the column tint rather than the plain row.
    for (const auto note : { 48, 52, 69 })
        EXPECT_TRUE (coloursClose (at (f.cell (2, note)), faintPlayingNote)) << note;
    // An empty cell in the playing column shows only the tint.
    EXPECT_TRUE (coloursClose (at (f.cell (2, 61)), playingCell));

    // The key column: white and black keys.
    EXPECT_TRUE (coloursClose (image.getPixelAt (9, (int) f.cell (0, 60).y), ChordMapColours::keyWhite));
    // x 9 is sampled in the key column on the rows of 60 and 61, one white and one black key.
    EXPECT_TRUE (coloursClose (image.getPixelAt (9, (int) f.cell (0, 61).y), ChordMapColours::keyBlack));

    // Beat ticks in the header between bar starts, half-beat ticks between beats.
    const auto beatTick = image.getPixelAt ((int) std::floor (f.xOfBeat (1.0)), 15);
    // Beat ticks are sampled at y 15 and expect a stronger muted tint than the half-beat tick at
    // beat 2.5, sampled at y 18.
    EXPECT_TRUE (coloursClose (beatTick, over (ChordMapColours::panelBg, muted.withAlpha ((juce::uint8) 0x59))));
    const auto halfTick = image.getPixelAt ((int) std::floor (f.xOfBeat (2.5)), 18);
    EXPECT_TRUE (coloursClose (halfTick, over (ChordMapColours::panelBg, muted.withAlpha ((juce::uint8) 0x33))));

    // Pills on the boundaries; the playing column's separator is the stronger one.
    const auto pill = image.getPixelAt ((int) std::round (f.xOfBeat (8.0)), 12);
    // Beat 8 is the boundary into the playing third chord; the pill there is sampled with round
    // rather than floor, at y 12.
    EXPECT_TRUE (coloursClose (pill, over (ChordMapColours::panelBg, text.withAlpha ((juce::uint8) 0x80))));
    const auto row = (int) f.cell (0, 61).y;
    // On the cell row the boundary at beat 8 is the playing column's left edge, drawn as
    // borderStrong over the tint, while two pixels short of beat 12 the pixel is still plain tint.
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) f.xOfBeat (8.0), row), over (playingCell, borderStrong)));
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) f.xOfBeat (12.0) - 2, row), playingCell));
}

TEST (ChordMapPaint, BarStartsHaveNoBeatTick)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 8);  // boundaries at 8, 16, 24: bar 2 starts at beat 4 without a pill
    const auto image = f.snapshot();
    // Beat 4 is a bar start with no chord change, so the header there must be bare panel; beat 5,
    // one beat later, does carry a tick.
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) std::floor (f.xOfBeat (4.0)), 15), ChordMapColours::panelBg));
    EXPECT_FALSE (coloursClose (image.getPixelAt ((int) std::floor (f.xOfBeat (5.0)), 15), ChordMapColours::panelBg));
}

TEST (ChordMapPaint, KeySnapCollapsesTheMapIntoTheScale)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // Setting snapMode alone collapses the map: the display becomes one segment and no boundaries
    // are left to drag.
    f.processor().snapMode = KorvaniMidiFxProcessor::Key;
    ASSERT_TRUE (f.map->isKeyModeCollapsed());
    ASSERT_EQ (f.map->currentDisplayProgression().segments.size(), 1u);
    EXPECT_TRUE (f.map->computeDraggableBoundaries().empty());

    const auto image = f.snapshot();
    saveSnapshot (image, "key-collapsed");
    // Reads the pixel at an x and a note's row, taking y from column 0's cell, since every column
    // shares the same row y.
    const auto at = [&] (float x, int note) { return image.getPixelAt ((int) x, (int) f.cell (0, note).y); };

    // One playing column of C major's scale (48..59, not raised: its centre 53.5
    // is as far from 59.5 as an octave up), over the whole loop.
    for (const auto x : { f.xOfBeat (2.0), f.xOfBeat (10.0), f.xOfBeat (15.0) })
    {
        // Every tone of the scale is bright at three x positions spread over the loop, and the
        // non-scale 49 shows only the playing tint.
        for (const auto note : { 48, 50, 52, 53, 55, 57, 59 })
            EXPECT_TRUE (coloursClose (at (x, note), accentBright)) << note;
        EXPECT_TRUE (coloursClose (at (x, 49), playingCell));
    }

    // No separators and no pills where the chords change.
    EXPECT_TRUE (coloursClose (at (std::floor (f.xOfBeat (4.0)), 49), playingCell));
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) std::round (f.xOfBeat (8.0)), 10), ChordMapColours::panelBg));
}

TEST (ChordMapPaint, BypassVeilsTheMapButNotTheGrabHandle)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // The handle point is five pixels inside the ring's left edge at its vertical centre, and
    // column 3 note 61 is an empty cell, so both start on known backgrounds.
    const auto handle = f.geometry().grabHandle();
    const juce::Point<float> handleInside { handle.getX() + 5.0f, handle.getCentreY() };  // inside the ring, clear of the hand
    const juce::Point<float> gridCell = f.cell (3, 61);
    // The fill alpha is the product of two factors: 0.82 × 0.85 × 255 ≈ 177.7, rounded to 178.
    const auto handleFill = bgDeep.withAlpha ((juce::uint8) juce::roundToInt (0.82f * 0.85f * 255.0f));

    // These first checks read the live component before bypass, setting the baseline for the
    // veiled picture.
    EXPECT_TRUE (coloursClose (f.pixel (gridCell), emptyCell));
    EXPECT_TRUE (coloursClose (f.pixel (handleInside), over (emptyCell, handleFill)));

    f.processor().bypassed = true;
    const auto image = f.snapshot();
    saveSnapshot (image, "bypassed");
    // Under bypass the grid gets a bgDeep veil, and the handle's fill is composed over the veiled
    // pixel, so the handle keeps the same layer on top.
    const auto veiled = over (emptyCell, bgDeep.withAlpha ((juce::uint8) 0x99));
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) gridCell.x, (int) gridCell.y), veiled));
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) handleInside.x, (int) handleInside.y), over (veiled, handleFill)));
}

TEST (ChordMapPaint, ASoundingToneGlowsAndFadesOutIn480Ms)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // Note 60 is played at beat 0, where column 0's C major is playing.
    f.playNote (60, 0.0);  // C, snapped to itself, while the C chord plays
    ASSERT_TRUE (f.processor().isOutputNoteSounding (60));

    const auto image = f.snapshot();
    saveSnapshot (image, "tone-glowing");
    // The sounding tone's cell turns accentOrange, while chord tone 64, not played, stays
    // accentBright.
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) f.cell (0, 60).x, (int) f.cell (0, 60).y), accentOrange));
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int) f.cell (0, 64).x, (int) f.cell (0, 64).y), accentBright))
        << "a tone never played does not glow";

    f.releaseNote (60);
    // Each step sets the fixture clock to a time after release and expects orange over
    // accentBright with falling alpha: 128 at 240 ms, half of 480, then 1 at 479 ms, and plain
    // accentBright from 480 ms on.
    struct Step { juce::uint32 msAfterRelease; juce::Colour colour; };
    const Step steps[] {
        { 0, accentOrange },
        { 240, over (accentBright, accentOrange.withAlpha ((juce::uint8) 128)) },
        { 479, over (accentBright, accentOrange.withAlpha ((juce::uint8) 1)) },
        { 480, accentBright },
        { 2000, accentBright },
    };
    // The fixture's now is set directly, so the fade is checked without real waiting.
    const auto released = f.now;
    for (const auto& s : steps)
    {
        f.now = released + s.msAfterRelease;
        EXPECT_TRUE (coloursClose (f.noteColour (0, 60), s.colour)) << s.msAfterRelease << " ms";
    }
}

TEST (ChordMapPaint, TheTimerRepaintsOnlyWhatChanged)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.harness.process();
    // Before the first paint the whole component is pending.
    EXPECT_EQ (f.map->areaToRefresh().getBounds(), f.map->getLocalBounds()) << "nothing painted yet";

    // Painting a snapshot clears the pending area, so an idle tick afterwards finds nothing to
    // refresh.
    f.snapshot();
    EXPECT_TRUE (f.map->areaToRefresh().isEmpty()) << "an idle tick paints nothing";

    // A tone of the playing chord starts: only the chord's lit notes repaint.
    f.playNote (64, 0.0);
    // A new sounding tone marks just the three lit cells of the playing chord (60, 64, 67), not
    // neighbouring notes or other columns.
    const auto column = f.map->areaToRefresh();
    EXPECT_EQ (column.getNumRectangles(), 3);
    for (const auto note : { 60, 64, 67 })
        EXPECT_TRUE (column.containsPoint (f.cell (0, note).toInt())) << note;
    EXPECT_FALSE (column.containsPoint (f.cell (0, 62).toInt()));
    EXPECT_FALSE (column.containsPoint (f.cell (1, 64).toInt()));
    f.snapshot();
    EXPECT_TRUE (f.map->areaToRefresh().isEmpty());

    // It stops: the column repaints while the tone fades, then rests.
    f.releaseNote (64);
    // Release keeps the same cells pending; 100 ms in, the fade still runs so they stay pending
    // after a paint, and at 500 ms, past the 480 ms fade, nothing remains.
    EXPECT_EQ (f.map->areaToRefresh().getBounds(), column.getBounds());
    f.now += 100;
    f.snapshot();
    EXPECT_EQ (f.map->areaToRefresh().getBounds(), column.getBounds());
    f.now += 400;
    f.snapshot();
    EXPECT_TRUE (f.map->areaToRefresh().isEmpty());

    // Everything else the map shows repaints it whole.
    struct Change { const char* what; std::function<void()> make; };
    // Moving the play head to ppq 8 changes the playing chord, and setKeyOffset changes the
    // progression.
    const Change changes[] {
        { "the playing chord", [&] { f.harness.playHead.ppq = 8.0; f.harness.process(); } },
        { "the progression", [&] { f.processor().setKeyOffset (2); } },
        { "the snap mode", [&] { f.processor().snapMode = KorvaniMidiFxProcessor::Root; } },
        { "the bypass", [&] { f.processor().bypassed = true; } },
    };
    for (const auto& c : changes)
    {
        // Each change is made right after a paint has cleared the pending area, so the full-bounds
        // result comes from that change alone.
        f.snapshot();
        ASSERT_TRUE (f.map->areaToRefresh().isEmpty()) << c.what;
        c.make();
        EXPECT_EQ (f.map->areaToRefresh().getBounds(), f.map->getLocalBounds()) << c.what;
    }
}

TEST (ChordMapPaint, ItsOwnTimerRunsOnlyWhileSomethingMoves)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.harness.process();
    f.snapshot();
    // At rest refreshIfChanged finds nothing new and leaves the timer stopped.
    f.map->refreshIfChanged();
    EXPECT_FALSE (f.map->isTimerRunning()) << "at rest the window's refresh looks for changes";

    // After each step refreshIfChanged is called; the timer must run while a tone sounds or fades
    // or a change waits to be shown, and stop once a paint leaves nothing moving.
    struct Step { const char* what; std::function<void()> make; bool running; };
    const Step steps[] {
        { "a tone starts", [&] { f.playNote (64, 0.0); }, true },
        { "it sounds on", [&] { f.snapshot(); }, true },
        { "it stops and fades", [&] { f.releaseNote (64); f.snapshot(); }, true },
        { "the fade ends", [&] { f.now += 500; f.snapshot(); }, false },
        { "the progression changes", [&] { f.processor().setKeyOffset (2); }, true },
        { "it has been shown", [&] { f.snapshot(); }, false },
    };
    for (const auto& step : steps)
    {
        step.make();
        f.map->refreshIfChanged();
        EXPECT_EQ (f.map->isTimerRunning(), step.running) << step.what;
    }
}

TEST (ChordMapPaint, AStalePlayingChordLightsNoColumn)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // ppq 13 gives 13 / 4 = 3.25, inside the fourth chord, index 3.
    f.harness.playHead.ppq = 13.0;
    f.harness.process();
    ASSERT_EQ (f.processor().currentChordIndex.load(), 3);

    // The progression shrinks to three chords while the host gives no position.
    f.harness.playHead.present = false;
    selectPattern (f.processor(), 1, 4);
    f.harness.process();
    ASSERT_EQ (f.processor().currentChordIndex.load(), 3);

    const auto image = f.snapshot();
    // No column may show the playing tint near its left edge, as index 3 has no column.
    for (int column = 0; column < 3; ++column)
    {
        const auto p = nearLeftOf (f, column, 61);
        EXPECT_TRUE (coloursClose (image.getPixelAt ((int) p.x, (int) p.y), emptyCell)) << column;
    }

    // An empty custom set shows one column, which is always the playing one.
    f.processor().clearCustomChords();
    ASSERT_EQ (f.map->currentDisplayProgression().segments.size(), 1u);
    const auto empty = f.snapshot();
    saveSnapshot (empty, "custom-empty");
    const auto p = nearLeftOf (f, 0, 61);
    EXPECT_TRUE (coloursClose (empty.getPixelAt ((int) p.x, (int) p.y),
                               over (playingCell, accent.withAlpha ((juce::uint8) 0x0d))));
}

TEST (ChordMapPaint, AnEmptyCustomChordShowsItsHint)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    // The fifth segment has no pitch classes, which is what makes the map draw its hint.
    f.processor().addCustomChord();  // forks the four chords and adds an empty fifth
    ASSERT_EQ (f.processor().getCustomChordSet().customChordCount, 5);
    const auto display = f.map->currentDisplayProgression();
    ASSERT_TRUE (display.segments[4].pitchClasses.empty());

    const auto image = f.snapshot();
    saveSnapshot (image, "custom-with-hint");

    // Somewhere in the middle of the empty column the hint's letters differ from the column's fill.
    const auto column = f.geometry().column (display.segments[4], display.totalBeats);
    const auto fill = over (emptyCell, accent.withAlpha ((juce::uint8) 0x0d));
    auto letterPixels = 0;
    for (auto y = 20; y < 424; ++y)
        for (auto x = (int) column.start + 5; x < (int) column.end - 5; ++x)
            if (! coloursClose (image.getPixelAt (x, y), fill, 24))
                ++letterPixels;
    EXPECT_GT (letterPixels, 20);
}

TEST (ChordMapPaint, NoPatternAndNoChordsShowOneEmptyChordToStartFrom)
{
    // An empty PatternList leaves the processor with no segments, yet the map shows one empty
    // 16-beat chord and offers no boundaries to drag.
    ChordMapFixture f (std::make_shared<const PatternList>());
    ASSERT_TRUE (f.processor().getCurrentProgressionSnapshot().segments.empty());
    const auto display = f.map->currentDisplayProgression();
    ASSERT_EQ (display.segments.size(), 1u);
    EXPECT_DOUBLE_EQ (display.totalBeats, 16.0);
    EXPECT_TRUE (display.segments[0].pitchClasses.empty());
    EXPECT_TRUE (f.map->computeDraggableBoundaries().empty());

    // The first click starts the custom set.
    f.click (f.cell (0, 60));
    EXPECT_TRUE (f.processor().getSelection().useCustomProgression);
    EXPECT_EQ (f.processor().getCustomChordSet().customChordNotes[0], (std::vector<int> { 0 }));
}

TEST (ChordMapPaint, ALoopThatIsNotFinitePaintsTheEmptyState)
{
    ChordMapFixture f;
    // The frame is built by hand with an infinite segment end and total; deriveView must mark it
    // as showing nothing, and paintFrame draws it straight into an image.
    ChordMapFrame frame;
    frame.snapshot.segments.resize (1);
    frame.snapshot.segments[0] = { 0.0, std::numeric_limits<double>::infinity(), { 0, 4, 7 }, 0 };
    frame.snapshot.totalBeats = std::numeric_limits<double>::infinity();
    ChordMapFrames::deriveView (frame, frame.snapshot, 16.0);
    ASSERT_TRUE (frame.showsNothing());

    // The image starts cleared and sized like the fixture's component.
    juce::Image image (juce::Image::ARGB, ChordMapFixture::kWidth, ChordMapFixture::kHeight, true);
    {
        juce::Graphics g (image);
        f.map->paintFrame (g, frame);
    }
    saveSnapshot (image, "empty-state");
    // No columns, no ticks: plain grid and header.
    EXPECT_TRUE (coloursClose (image.getPixelAt (43 + 215, 15), ChordMapColours::panelBg));
    EXPECT_TRUE (coloursClose (image.getPixelAt (60, 100), emptyCell));
}

TEST (ChordMapPaint, LoopLengthsFromTinyToAbsurdPaintQuickly)
{
    ChordMapFixture f;
    struct Case { const char* what; double loopBeats; bool showsNothing; };
    // Each length is split into two halves: infinite, NaN and negative loops must show nothing,
    // tiny, huge and the largest double still draw, and every paint must finish within one second.
    const Case cases[] {
        { "not finite", std::numeric_limits<double>::infinity(), true },
        { "not a number", std::nan (""), true },
        { "negative", -4.0, true },
        { "tiny", 1.0e-9, false },
        { "huge", 1.0e15, false },
        { "largest", std::numeric_limits<double>::max(), false },
    };
    for (const auto& c : cases)
    {
        ChordMapFrame frame;
        frame.snapshot.segments.resize (2);
        frame.snapshot.segments[0] = { 0.0, c.loopBeats / 2, { 0, 4, 7 }, 0 };
        frame.snapshot.segments[1] = { c.loopBeats / 2, c.loopBeats, { 5, 9, 0 }, 5 };
        frame.snapshot.totalBeats = c.loopBeats;
        frame.patternChordCount = 2;
        ChordMapFrames::deriveView (frame, frame.snapshot, 16.0);
        EXPECT_EQ (frame.showsNothing(), c.showsNothing) << c.what;

        juce::Image image (juce::Image::ARGB, ChordMapFixture::kWidth, ChordMapFixture::kHeight, true);
        juce::Graphics g (image);
        // Only the paintFrame call is timed, not the frame setup.
        const auto start = std::chrono::steady_clock::now();
        f.map->paintFrame (g, frame);
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (1)) << c.what;
    }
}

TEST (ChordMapPaint, SnapshotsAtTwiceTheScale)
{
    ChordMapFixture f;
    selectPattern (f.processor(), 0, 4);
    f.playNote (67, 0.0);
    f.processor().addCustomChord();
    // Paints at scale 2 with a glowing tone and an empty custom chord, written as a PNG for a
    // person to look at.
    saveSnapshot (f.snapshot (2.0f), "custom-with-hint-2x");
    SUCCEED() << "pictures in " << chordMapSnapshotFolder().getFullPathName();
}
