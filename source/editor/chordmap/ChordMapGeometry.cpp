/*
 * Turns a component size into the chord map's pixel layout and hit tests, with helpers for bar
 * numbering, chord lookup, boundary picking and note voicing. The constructor derives the inner
 * size, grid width and row height once, and every other member reads those fields, so a geometry
 * is valid only for the size it was made with. The margins are 14 pixels across and 12 down.
 */
#include "editor/chordmap/ChordMapGeometry.h"

#include "model/PreviewSchedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

ChordMapGeometry::ChordMapGeometry (int componentWidth, int componentHeight) noexcept
    : width ((float) componentWidth),
      height ((float) componentHeight)
{
    // For a 600 x 300 component: innerWidth 586, innerHeight 288, gridWidth 550, rowHeight (288 +
    // 6 - 20) / 24, about 11.42, and gridHeight 274.
    innerWidth = std::max (0.0f, width - 14.0f);
    innerHeight = std::max (0.0f, height - 12.0f);
    gridWidth = std::max (0.0f, innerWidth - kKeyColumnWidth);
    rowHeight = std::max (1.0f, (innerHeight + 6.0f - kHeaderHeight) / (float) kRowCount);
    gridHeight = (float) kRowCount * rowHeight;
}

juce::Rectangle<float> ChordMapGeometry::panel() const noexcept
{
    // Inset by one pixel on each side.
    return { 1.0f, 1.0f, std::max (0.0f, width - 2.0f), std::max (0.0f, height - 2.0f) };
}

juce::Rectangle<float> ChordMapGeometry::grid() const noexcept
{
    return { kGridX, kHeaderHeight, gridWidth, gridHeight };
}

juce::Rectangle<float> ChordMapGeometry::keyColumn() const noexcept
{
    return { kKeyColumnX, kHeaderHeight, kKeyColumnWidth, gridHeight };
}

juce::Rectangle<float> ChordMapGeometry::grabHandle() const noexcept
{
    // A 30-pixel square whose far corner sits 8 pixels from the right and bottom edges.
    return { width - kGrabHandleInset, height - kGrabHandleInset, kGrabHandleSize, kGrabHandleSize };
}

float ChordMapGeometry::rowTop (int note) const noexcept
{
    // Note 71 sits right under the header, and note 48 is 23 rows lower.
    return kHeaderHeight + (float) (kHighestNote - note) * rowHeight;
}

float ChordMapGeometry::xOfBeat (double beat, double loopBeats) const noexcept
{
    // For example, beat 2 of an 8-beat loop on a 550-pixel grid lies at 43 + 137.5 = 180.5.
    return kGridX + gridWidth * (float) (beat / loopBeats);
}

ChordMapGeometry::Column ChordMapGeometry::column (const ChordSegment& segment, double loopBeats) const noexcept
{
    Column c;
    c.start = xOfBeat (segment.startBeat, loopBeats);
    c.end = xOfBeat (segment.endBeat, loopBeats);
    // One pixel narrower leaves a gap between neighbouring columns.
    c.drawnWidth = std::max (1.0f, c.end - c.start - 1.0f);
    return c;
}

juce::Rectangle<float> ChordMapGeometry::columnArea (const Column& c) const noexcept
{
    return { c.start, kHeaderHeight, c.drawnWidth, gridHeight };
}

juce::Rectangle<float> ChordMapGeometry::noteBlock (const Column& c, int note) const noexcept
{
    // Inset by one pixel above and below inside its row, and never less than one pixel high.
    return { c.start, rowTop (note) + 1.0f, c.drawnWidth, std::max (1.0f, rowHeight - 2.0f) };
}

bool ChordMapGeometry::showsBeatMarks (double loopBeats) const noexcept
{
    // A 550-pixel grid with a 600-beat loop has under a pixel per beat and gets no marks.
    return std::isfinite (loopBeats) && loopBeats > 0.0 && (double) gridWidth / loopBeats >= 1.0;
}

double ChordMapGeometry::xToBeat (float x, double loopBeats) const noexcept
{
    if (! hasUsableGrid() || ! std::isfinite (loopBeats) || loopBeats <= 0.0)
        return 0.0;
    // width - 50 equals gridWidth whenever the grid is usable, and is then at least 1, so the
    // division is always by a positive number.
    return loopBeats * std::clamp ((double) (x - kGridX) / (double) (width - 50.0f), 0.0, 1.0);
}

int ChordMapGeometry::rowAt (juce::Point<float> p) const noexcept
{
    // innerWidth + 7 is the grid's right edge and innerHeight + 6 its bottom edge; for 600 x 300,
    // y runs from 20 to 294.
    if (p.x < kGridX || p.x > innerWidth + 7.0f || p.y < kHeaderHeight || p.y > innerHeight + 6.0f)
        return -1;

    // A press exactly on the bottom edge floors to row 24 and is rejected by the range test.
    const auto row = (int) std::floor ((p.y - kHeaderHeight) / rowHeight);
    return row >= 0 && row < kRowCount ? row : -1;
}

double ChordMapGeometry::beatAtGridX (float x, double loopBeats) const noexcept
{
    if (gridWidth <= 0.0f)
        return 0.0;
    // Unlike xToBeat, this divides by gridWidth itself and needs only a non-zero grid.
    return loopBeats * std::clamp ((double) (x - kGridX) / (double) gridWidth, 0.0, 1.0);
}

//==============================================================================
namespace ChordMapLayout
{
    int barCount (double loopBeats) noexcept
    {
        if (! std::isfinite (loopBeats) || loopBeats <= 0.0)
            return 0;
        // 10 beats gives 2.5 bars, which rounds to 2; 14 beats gives 3.5, which rounds to 4.
        const auto bars = std::nearbyint (loopBeats / 4.0); // the default rounding mode: ties to even
        // The cap avoids converting a double above the int range.
        return bars >= (double) std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : (int) bars;
    }

    int segmentAt (const ChordProgression& progression, double beat) noexcept
    {
        const auto& segments = progression.segments;
        // Segments are half-open, so a beat on a shared edge belongs to the later chord.
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].startBeat <= beat && beat < segments[i].endBeat)
                return (int) i;
        // A beat in a gap or past the end falls to the last segment; with no segments, size - 1 is
        // -1.
        return (int) segments.size() - 1;
    }

    int boundaryAt (const std::vector<Boundary>& boundaries, float x) noexcept
    {
        // When two boundaries lie within 5 pixels of x, the earlier one in the list wins.
        for (const auto& b : boundaries)
            if (std::abs (x - b.x) <= ChordMapGeometry::kBoundaryGrabDistance)
                return b.index;
        return -1;
    }

    std::vector<int> displayVoicing (const std::vector<int>& pitchClasses, int root)
    {
        auto notes = voiceChordClosePosition (pitchClasses, root, ChordMapGeometry::kLowestNote);
        if (notes.empty())
            return notes;

        const auto [lowest, highest] = std::minmax_element (notes.begin(), notes.end());
        // Notes 48, 52 and 55 have their centre at 51.5, 8 away from 59.5; an octave up the centre
        // is 63.5, only 4 away, so the chord is drawn as 60, 64 and 67. Notes 55 and 59 stay where
        // they are.
        if (*highest <= 59)
        {
            const auto centre = *lowest + (*highest - *lowest) / 2.0;
            if (std::abs (centre - 59.5) > std::abs (centre + 12.0 - 59.5))
                for (auto& n : notes)
                    n += 12;
        }
        return notes;
    }

    int auditionNoteFor (const ChordSegment& segment, int pitchClass)
    {
        auto best = -1;
        for (const auto n : displayVoicing (segment.pitchClasses, segment.root))
            if (n >= ChordMapGeometry::kLowestNote && n <= ChordMapGeometry::kHighestNote && n % 12 == pitchClass)
                best = std::max (best, n);
        // With a voicing of 60, 64 and 67, pitch class 4 gives 64; pitch class 2 is missing from
        // it and gives 50.
        return best >= 0 ? best : ChordMapGeometry::kLowestNote + pitchClass;
    }
}
