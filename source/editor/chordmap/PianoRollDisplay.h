#pragma once

#include "editor/chordmap/ChordMapFrame.h"
#include "editor/chordmap/ChordMapGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>

class KorvaniMidiFxProcessor;

/** The chord map: the current progression as columns of lit notes on a
    two-octave grid against the loop's beats, the playing chord highlighted
    and its sounding tones glowing, and the editor of the custom chord set
    (click a cell to add or remove a note, drag a boundary to retime, double
    click one to reset the timing, drag anywhere else to take the map out as
    a MIDI guide clip).

    It computes no music: every paint and every mouse event reads one frame
    from the processor (ChordMapFrame) and every edit is a processor operation.
    It repaints only what changed. While something on it moves (a tone
    glows or fades, the playing chord just moved on) its own timer looks 30
    times a second; at rest that timer stops and the window's refresh looks
    instead, so an idle window wakes nothing of the map's. Message thread only. */
class PianoRollDisplay : public juce::Component,
                         public juce::Timer
{
public:
    explicit PianoRollDisplay (KorvaniMidiFxProcessor& processor);
    ~PianoRollDisplay() override;

    using DraggableBoundary = ChordMapLayout::Boundary;

    /** The progression the grid shows (the collapsed key view included). */
    ChordProgression currentDisplayProgression() const;
    /** Key snap with a key and at least two chords: one column of the scale. */
    bool isKeyModeCollapsed() const;
    /** The boundaries that can be dragged, in boundary order. */
    std::vector<DraggableBoundary> computeDraggableBoundaries() const;
    /** The beat under a pixel for a boundary drag. */
    double xToBeat (float x) const;

    /** True from a guide drag's start until the system reports its end; the
        window refuses file drops meanwhile (its own outgoing file). */
    bool isExternalDragActive() const noexcept { return externalDragActive; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void timerCallback() override;

    /** Repaints what changed since the last paint, and runs the map's own
        timer only while something moves. The window calls it on every tick. */
    void refreshIfChanged();

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    //==============================================================================
    /** Paints a given frame (paint() reads one from the processor). */
    void paintFrame (juce::Graphics& g, const ChordMapFrame& frame);

    /** The part of the map that shows something that has changed since the
        last paint: all of it, the lit notes of the playing chord (a tone
        starts, stops or fades), or nothing. The timer repaints this. */
    juce::RectangleList<int> areaToRefresh() const;

    /** Starts the system's external drag of a file (the framework's by
        default); gives true when the drag started, and then calls onFinished
        once it ends. */
    using ExternalFileDrag = std::function<bool (const juce::File& file, juce::Component& source,
                                                 std::function<void()> onFinished)>;
    void setExternalFileDrag (ExternalFileDrag drag) { externalFileDrag = std::move (drag); }

    /** The millisecond counter the throttle and the glow use. */
    using Clock = std::function<juce::uint32()>;
    void setClock (Clock newClock) { clock = std::move (newClock); }

    /** Asked before a click on a pattern makes it the user's chords, which
        replaces the custom set: it runs fork now, later (once the user
        agrees) or never. The window asks when the set is not saved; unset,
        the click goes ahead. */
    std::function<void (std::function<void()> fork)> askBeforeForking;

    /** Where the guide file goes (the user's private drag folder by default). */
    void setGuideFolder (const juce::File& folder) { guideFolder = folder; }

    static constexpr int kTimerIntervalMs = 33;
    static constexpr juce::uint32 kBoundaryUpdateIntervalMs = 80;
    static constexpr float kDragThreshold = 5.0f;
    static constexpr double kGlowFadeMs = 480.0;

private:
    ChordMapGeometry geometry() const noexcept { return { getWidth(), getHeight() }; }
    std::vector<DraggableBoundary> boundariesOf (const ChordMapFrame& frame, const ChordMapGeometry& geo) const;

    struct PlayingColumn
    {
        bool exists = false;
        ChordMapGeometry::Column column;
        std::array<bool, ChordMapGeometry::kRowCount> litRows {};
    };

    void paintKeyColumn (juce::Graphics& g, const ChordMapGeometry& geo) const;
    PlayingColumn paintColumns (juce::Graphics& g, const ChordMapGeometry& geo, const ChordMapFrame& frame,
                                const std::vector<DraggableBoundary>& boundaries);
    void paintGlow (juce::Graphics& g, const ChordMapGeometry& geo, const ChordMapFrame& frame,
                    const PlayingColumn& playing);
    void paintBeatMarks (juce::Graphics& g, const ChordMapGeometry& geo, double loopBeats) const;
    void drawGrabHandle (juce::Graphics& g, const ChordMapGeometry& geo, bool progressionEmpty);
    void rememberShown (const ChordMapFrame& frame);

    void setHover (bool handleHovered, int boundary);
    void sendBoundaryBeat (float x);
    void startGuideDrag();
    void toggleCell (int chordIndex, int pitchClass);
    void applyCellToggle (int chordIndex, int pitchClass);
    void resetTiming();

    KorvaniMidiFxProcessor& processor;

    // The gesture and hover state.
    juce::Rectangle<float> grabHandleBounds;
    bool grabHandleHovered = false;
    bool externalDragActive = false;
    int hoveredBoundary = -1;
    int draggingBoundary = -1;
    juce::uint32 lastBoundaryUpdateMs = 0;
    juce::Point<float> mouseDownPosition;
    int pendingCellChord = -1;
    int pendingCellPitchClass = -1;
    bool guideDragTriedThisGesture = false;

    // The glow: when each pitch class was last seen sounding in the playing column.
    static constexpr juce::int64 kNeverSounded = std::numeric_limits<juce::int64>::min() / 2;
    std::array<juce::int64, 12> lastSoundingMs;

    // What the last paint showed, for the timer's comparison.
    struct Shown
    {
        bool painted = false;
        int progressionVersion = 0;
        int playingChordIndex = -1;
        int snapMode = 0;
        bool bypassed = false;
        std::uint16_t litPitchClasses = 0;      // rows lit in the playing column
        std::uint16_t soundingLitPitchClasses = 0;
        bool glowFading = false;
        juce::RectangleList<int> litNoteBlocks;  // of the playing column
    };
    Shown shown;

    ExternalFileDrag externalFileDrag;
    Clock clock;
    juce::File guideFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRollDisplay)
};
