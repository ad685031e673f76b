#pragma once

#include "model/ChordProgression.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where everything of the chord map lies for a component size: the key
    column, the two-octave grid of pitch rows (note 71 at the top, 48 at the
    bottom), the header band with the bar numbers, beats as x positions and
    the hit tests of cells and boundaries. Pure; every paint and every mouse
    event makes one from the component's current size. */
struct ChordMapGeometry
{
    static constexpr int kLowestNote = 48;
    static constexpr int kHighestNote = 71;
    static constexpr int kRowCount = kHighestNote - kLowestNote + 1;
    static constexpr float kKeyColumnX = 7.0f;
    static constexpr float kKeyColumnWidth = 36.0f;
    static constexpr float kGridX = kKeyColumnX + kKeyColumnWidth;
    static constexpr float kHeaderHeight = 20.0f;
    static constexpr float kPanelCornerRadius = 10.0f;
    static constexpr float kBoundaryGrabDistance = 5.0f;
    static constexpr float kGrabHandleSize = 30.0f;
    static constexpr float kGrabHandleInset = 38.0f;

    /** The grid is only usable (clicks, pixel to beat) from this inner width on. */
    static constexpr float kMinimumInnerWidth = 37.0f;

    ChordMapGeometry (int componentWidth, int componentHeight) noexcept;

    float width = 0.0f, height = 0.0f;
    float innerWidth = 0.0f, innerHeight = 0.0f;
    float gridWidth = 0.0f;   // never negative
    float rowHeight = 1.0f;   // at least one pixel
    float gridHeight = 0.0f;

    juce::Rectangle<float> panel() const noexcept;
    juce::Rectangle<float> grid() const noexcept;
    juce::Rectangle<float> keyColumn() const noexcept;
    juce::Rectangle<float> grabHandle() const noexcept;

    /** Top of the row of a note (48..71). */
    float rowTop (int note) const noexcept;

    /** x of a beat on a loop of loopBeats (> 0) beats. */
    float xOfBeat (double beat, double loopBeats) const noexcept;

    /** A chord's column: from x of its start to x of its end, drawn one pixel
        narrower (at least one pixel wide). */
    struct Column
    {
        float start = 0.0f, end = 0.0f, drawnWidth = 1.0f;
    };
    Column column (const ChordSegment& segment, double loopBeats) const noexcept;
    juce::Rectangle<float> columnArea (const Column& column) const noexcept;

    /** The block of a note in a column. */
    juce::Rectangle<float> noteBlock (const Column& column, int note) const noexcept;

    /** Whether the grid is wide enough to click in and to map pixels to beats. */
    bool hasUsableGrid() const noexcept { return innerWidth >= kMinimumInnerWidth; }

    /** Bar numbers and beat ticks are drawn only with at least a pixel per beat
        (a loop that is not finite or is absurdly long gets none). */
    bool showsBeatMarks (double loopBeats) const noexcept;

    /** The beat under a pixel for a boundary drag: 0 on an unusable grid or
        loop, else limited to the loop. */
    double xToBeat (float x, double loopBeats) const noexcept;

    /** The pitch row (0 = note 71) of a press, or -1 outside the cell area. */
    int rowAt (juce::Point<float> position) const noexcept;

    /** The beat under a press inside the grid, limited to the loop. */
    double beatAtGridX (float x, double loopBeats) const noexcept;
};

namespace ChordMapLayout
{
    /** The number of bars to number: loopBeats / 4 rounded to the nearest
        whole number, ties to even; 0 for a loop that is not finite, and no
        more than the largest int. */
    int barCount (double loopBeats) noexcept;

    /** The chord under a beat: the first segment holding it, else the last
        segment; -1 without segments. */
    int segmentAt (const ChordProgression& progression, double beat) noexcept;

    /** A boundary handle: boundary index lies between chord index and the next. */
    struct Boundary
    {
        float x = 0.0f;
        int index = -1;
    };

    /** The index of the first boundary within grab distance of x, or -1. */
    int boundaryAt (const std::vector<Boundary>& boundaries, float x) noexcept;

    /** A chord's close voicing as the map draws it: an octave higher when it
        lies wholly at or below note 59 and its centre comes nearer to 59.5. */
    std::vector<int> displayVoicing (const std::vector<int>& pitchClasses, int root);

    /** The note a click that added pitchClass lets the user hear: the highest
        note of the chord's display voicing within the grid with that pitch
        class, else 48 + pitchClass. */
    int auditionNoteFor (const ChordSegment& segment, int pitchClass);
}
