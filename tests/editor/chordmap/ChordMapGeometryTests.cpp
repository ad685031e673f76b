#include "editor/chordmap/ChordMapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    ChordSegment segment (double start, double end)
    {
        ChordSegment s;
        s.startBeat = start;
        s.endBeat = end;
        s.pitchClasses = { 0, 4, 7 };
        s.root = 0;
        return s;
    }
}

TEST (ChordMapGeometry, RowsGridAndColumnsForEachSize)
{
    struct Case
    {
        int width, height;
        float rowHeight, gridWidth;
        bool usableGrid;
    };
    const Case cases[] {
        { 912, 430, 404.0f / 24.0f, 862.0f, true },  // the window's default
        { 1824, 860, 834.0f / 24.0f, 1774.0f, true },
        { 51, 100, 74.0f / 24.0f, 1.0f, true },       // the narrowest usable grid
        { 50, 100, 74.0f / 24.0f, 0.0f, false },
        { 20, 30, 1.0f, 0.0f, false },                // rows never thinner than a pixel
        { 0, 0, 1.0f, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const ChordMapGeometry geo (c.width, c.height);
        EXPECT_FLOAT_EQ (geo.rowHeight, c.rowHeight);
        EXPECT_FLOAT_EQ (geo.gridWidth, c.gridWidth);
        EXPECT_FLOAT_EQ (geo.gridHeight, 24.0f * c.rowHeight);
        EXPECT_EQ (geo.hasUsableGrid(), c.usableGrid);
        EXPECT_FLOAT_EQ (geo.rowTop (71), 20.0f);
        EXPECT_FLOAT_EQ (geo.rowTop (48), 20.0f + 23.0f * c.rowHeight);

        // Beats map onto the grid from its left edge to its right edge, and a
        // column is drawn one pixel narrow but never under a pixel.
        EXPECT_FLOAT_EQ (geo.xOfBeat (0.0, 16.0), 43.0f);
        EXPECT_FLOAT_EQ (geo.xOfBeat (16.0, 16.0), 43.0f + c.gridWidth);
        const auto column = geo.column (segment (4.0, 8.0), 16.0);
        EXPECT_FLOAT_EQ (column.start, 43.0f + c.gridWidth * 0.25f);
        EXPECT_FLOAT_EQ (column.drawnWidth, std::max (1.0f, c.gridWidth * 0.25f - 1.0f));
        EXPECT_GE (geo.noteBlock (column, 60).getHeight(), 1.0f);

        // Pixel to beat never divides by zero and stays inside the loop.
        for (const auto x : { -100.0f, 0.0f, 43.0f, 500.0f, 5000.0f })
        {
            const auto beat = geo.xToBeat (x, 16.0);
            EXPECT_TRUE (std::isfinite (beat));
            EXPECT_GE (beat, 0.0);
            EXPECT_LE (beat, 16.0);
            if (! c.usableGrid)
            {
                EXPECT_EQ (beat, 0.0);
            }
        }
    }
}

TEST (ChordMapGeometry, PixelToBeatAtTheDefaultSize)
{
    const ChordMapGeometry geo (912, 430);
    struct Case { float x; double loop; double beat; };
    const Case cases[] {
        { 43.0f, 16.0, 0.0 }, { 43.0f + 431.0f, 16.0, 8.0 }, { 905.0f, 16.0, 16.0 }, { 2000.0f, 16.0, 16.0 },
        { 10.0f, 16.0, 0.0 }, { 43.0f + 431.0f, 32.0, 16.0 },
        { 500.0f, 0.0, 0.0 }, { 500.0f, -4.0, 0.0 }, { 500.0f, std::numeric_limits<double>::infinity(), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (geo.xToBeat (c.x, c.loop), c.beat) << "x " << c.x << " loop " << c.loop;
}

TEST (ChordMapGeometry, CellHitTestsFindTheRowOrNothing)
{
    const ChordMapGeometry geo (912, 430);
    const auto rh = geo.rowHeight;
    struct Case { float x, y; int row; };
    const Case cases[] {
        { 100.0f, 20.0f, 0 },                 // top edge of note 71
        { 100.0f, 20.0f + rh - 0.01f, 0 },
        { 100.0f, 20.0f + rh, 1 },
        { 100.0f, 20.0f + 23.5f * rh, 23 },  // note 48
        { 100.0f, 19.9f, -1 },               // header band
        { 42.9f, 100.0f, -1 },               // key column
        { 43.0f, 100.0f, (int) (80.0f / rh) },
        { 905.0f, 100.0f, (int) (80.0f / rh) },
        { 905.1f, 100.0f, -1 },              // right of the inner width
        { 100.0f, 424.1f, -1 },              // below the inner height
    };
    for (const auto& c : cases)
        EXPECT_EQ (geo.rowAt ({ c.x, c.y }), c.row) << c.x << ", " << c.y;

    // On a map too small to have a grid nothing is ever a cell.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (30, 30) })
    {
        const ChordMapGeometry tiny (size.x, size.y);
        for (float y = -5.0f; y < 40.0f; y += 2.5f)
            for (float x = -5.0f; x < 40.0f; x += 2.5f)
                EXPECT_EQ (tiny.rowAt ({ x, y }), -1) << x << ", " << y;
    }
}

TEST (ChordMapGeometry, BeatMarksNeedAPixelPerBeat)
{
    const ChordMapGeometry geo (912, 430);  // 862 pixels of grid
    struct Case { double loop; bool marks; int bars; };
    const Case cases[] {
        { 16.0, true, 4 }, { 4.0, true, 1 }, { 32.0, true, 8 }, { 862.0, true, 216 },
        { 863.0, false, 216 }, { 1.0e9, false, 250000000 },
        { 1.0e12, false, std::numeric_limits<int>::max() }, // counts beyond an int saturate
        { 6.0, true, 2 }, { 10.0, true, 2 }, { 2.0, true, 0 },  // 1.5, 2.5 and 0.5 bars: ties go to even
        { 0.0, false, 0 }, { -8.0, false, 0 },
        { std::numeric_limits<double>::infinity(), false, 0 }, { std::nan (""), false, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (geo.showsBeatMarks (c.loop), c.marks) << c.loop;
        EXPECT_EQ (ChordMapLayout::barCount (c.loop), c.bars) << c.loop;
    }
    EXPECT_FALSE (ChordMapGeometry (40, 40).showsBeatMarks (16.0));
}

TEST (ChordMapGeometry, ChordUnderABeatAndBoundaryUnderAPixel)
{
    ChordProgression p;
    p.segments = { segment (0, 4), segment (4, 12), segment (12, 16) };
    p.totalBeats = 16;
    struct Case { double beat; int chord; };
    for (const auto& c : { Case { 0.0, 0 }, Case { 3.99, 0 }, Case { 4.0, 1 }, Case { 15.9, 2 },
                           Case { 16.0, 2 }, Case { 99.0, 2 } })
        EXPECT_EQ (ChordMapLayout::segmentAt (p, c.beat), c.chord) << c.beat;
    EXPECT_EQ (ChordMapLayout::segmentAt ({}, 1.0), -1);

    const std::vector<ChordMapLayout::Boundary> boundaries { { 100.0f, 0 }, { 108.0f, 1 } };
    struct Hit { float x; int boundary; };
    for (const auto& h : { Hit { 95.0f, 0 }, Hit { 94.9f, -1 }, Hit { 104.0f, 0 }, Hit { 105.1f, 1 },
                           Hit { 113.0f, 1 }, Hit { 113.1f, -1 } })
        EXPECT_EQ (ChordMapLayout::boundaryAt (boundaries, h.x), h.boundary) << h.x;
}

TEST (ChordMapGeometry, LowVoicingsAreDrawnAnOctaveUp)
{
    struct Case { std::vector<int> pcs; int root; std::vector<int> notes; };
    const Case cases[] {
        { { 0, 4, 7 }, 0, { 60, 64, 67 } },          // 48..55, centre 51.5: nearer 59.5 an octave up
        { { 9, 0, 4 }, 9, { 57, 60, 64 } },          // reaches above 59: kept
        { { 5, 9, 0 }, 5, { 53, 57, 60 } },
        { { 7, 11, 2, 5 }, 7, { 55, 59, 62, 65 } },
        { { 2, 6, 9 }, 2, { 50, 54, 57 } },          // centre 53.5: an octave up is exactly as far, kept
        { {}, -1, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ChordMapLayout::displayVoicing (c.pcs, c.root), c.notes);

    // The note a click lets the user hear: the voiced note of that pitch class, else the bottom octave.
    ChordSegment cMajor = segment (0, 4);
    EXPECT_EQ (ChordMapLayout::auditionNoteFor (cMajor, 4), 64);
    EXPECT_EQ (ChordMapLayout::auditionNoteFor (cMajor, 9), 57);
    EXPECT_EQ (ChordMapLayout::auditionNoteFor (ChordSegment {}, 11), 59);
}
