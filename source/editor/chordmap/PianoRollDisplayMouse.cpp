// Editing on the chord map: hover, clicks on cells, boundary drags, the
// double click that resets the timing, and dragging the map out as a guide.
#include "editor/chordmap/PianoRollDisplay.h"

#include "editor/chordmap/ChordMapGuideFile.h"
#include "model/CustomChordToggle.h"
#include "processor/PluginProcessor.h"
#include "userfiles/DraggedFilesFolder.h"

#include <algorithm>
#include <memory>

//==============================================================================
void PianoRollDisplay::setHover (bool handleHovered, int boundary)
{
    // An unchanged hover state skips the cursor change and the full repaint on every mouse move.
    if (handleHovered == grabHandleHovered && boundary == hoveredBoundary)
        return;

    grabHandleHovered = handleHovered;
    hoveredBoundary = boundary;
    // When the mouse is over both, a boundary wins over the grab handle.
    setMouseCursor (boundary >= 0   ? juce::MouseCursor::LeftRightResizeCursor
                    : handleHovered ? juce::MouseCursor::DraggingHandCursor
                                    : juce::MouseCursor::PointingHandCursor);
    // A full repaint, because hover recolours the boundary pill, its column divider and the grab
    // handle.
    repaint();
}

void PianoRollDisplay::mouseMove (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    // Each move reads a fresh frame, so hover follows boundaries that moved as the progression
    // changed.
    const auto boundaries = boundariesOf (ChordMapFrames::read (processor), geo);
    setHover (geo.grabHandle().contains (e.position), ChordMapLayout::boundaryAt (boundaries, e.position.x));
}

void PianoRollDisplay::mouseExit (const juce::MouseEvent&)
{
    setHover (false, -1);
}

//==============================================================================
void PianoRollDisplay::mouseDown (const juce::MouseEvent& e)
{
    const auto geo = geometry();
    const auto frame = ChordMapFrames::read (processor);
    // Each press starts a new gesture that allows one guide drag attempt.
    guideDragTriedThisGesture = false;

    const auto boundary = ChordMapLayout::boundaryAt (boundariesOf (frame, geo), e.position.x);
    if (boundary >= 0)
    {
        draggingBoundary = boundary;
        // Zero lets the first drag move send its beat at once, whenever the counter has passed 80
        // ms.
        lastBoundaryUpdateMs = 0;
        // The preview's sounding notes stop once per gesture while the boundary moves.
        if (! processor.boundaryDragActive.exchange (true))
            processor.previewSilenceRequested.store (true);
        return;
    }

    mouseDownPosition = e.position;
    pendingCellChord = -1;
    pendingCellPitchClass = -1;

    const auto row = geo.rowAt (e.position);
    // A press on the collapsed key view, outside the rows, on an empty map or on an unusable grid
    // leaves no pending cell. mouseUp then toggles nothing, although a drag can still start a
    // guide.
    if (frame.collapsed || row < 0 || frame.showsNothing() || ! geo.hasUsableGrid())
        return;

    const auto beat = geo.beatAtGridX (e.position.x, frame.loopBeats());
    pendingCellChord = ChordMapLayout::segmentAt (frame.display, beat);
    // Rows count down from kHighestNote, so row r is note kHighestNote - r, and its pitch class is
    // that note modulo 12.
    pendingCellPitchClass = (ChordMapGeometry::kHighestNote - row) % 12;
}

void PianoRollDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingBoundary >= 0)
    {
        const auto now = clock();
        // Beat updates go out at most once per 80 ms while the pill repaints on every move. The
        // unsigned subtraction stays correct across a counter wrap.
        if (now - lastBoundaryUpdateMs >= kBoundaryUpdateIntervalMs)
        {
            lastBoundaryUpdateMs = now;
            sendBoundaryBeat (e.position.x);
        }
        repaint();
        return;
    }

    // Moving 5 px from the press starts the guide drag. It is tried only once per gesture, even
    // when it fails or is refused.
    if (! externalDragActive && ! guideDragTriedThisGesture
        && e.position.getDistanceFrom (mouseDownPosition) >= kDragThreshold)
        startGuideDrag();
}

void PianoRollDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (draggingBoundary >= 0)
    {
        // The release sends its beat without the throttle, so the boundary lands where the mouse
        // let go. Only then may the preview sound again.
        sendBoundaryBeat (e.position.x);
        processor.boundaryDragActive.store (false);
        repaint();
    }
    else if (! externalDragActive && ! guideDragTriedThisGesture
             && ! geometry().grabHandle().contains (mouseDownPosition)
             && e.position.getDistanceFrom (mouseDownPosition) < kDragThreshold
             && pendingCellChord >= 0 && pendingCellPitchClass >= 0)
    {
        // A toggle needs a short click that tried no guide drag, did not start on the grab handle
        // and was pressed on a cell.
        toggleCell (pendingCellChord, pendingCellPitchClass);
        repaint();
    }

    // These are cleared on every release, so the next gesture starts with no drag and no pending
    // cell.
    draggingBoundary = -1;
    pendingCellChord = -1;
    pendingCellPitchClass = -1;
}

void PianoRollDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto boundaries = boundariesOf (ChordMapFrames::read (processor), geometry());
    if (ChordMapLayout::boundaryAt (boundaries, e.position.x) < 0)
        return;

    // A double click is only a reset on a boundary. Elsewhere it does nothing, and its second
    // click's mouseUp may still toggle a cell.
    resetTiming();
    repaint();
}

//==============================================================================
void PianoRollDisplay::sendBoundaryBeat (float x)
{
    const auto beat = xToBeat (x);
    // With the custom set in use, the drag retimes its chords; otherwise it retimes the current
    // pattern.
    if (processor.getSelection().useCustomProgression)
        processor.setCustomChordBoundaryBeat (draggingBoundary, beat);
    else
        processor.setChordBoundaryBeat (draggingBoundary, beat);
}

void PianoRollDisplay::resetTiming()
{
    if (processor.getSelection().useCustomProgression)
    {
        auto set = processor.getCustomChordSet();
        // This clears the set's durations and its dragged flag, then reinstalls the set.
        set.durationsBeats.clear();
        set.timingDragged = false;
        processor.installCustomChordSet (std::move (set), 0);
    }
    else
    {
        processor.resetCurrentPatternTiming();
    }
}

void PianoRollDisplay::toggleCell (int chordIndex, int pitchClass)
{
    // The edit applies at once on the user's chords or when nothing asks. Otherwise
    // askBeforeForking decides whether and when it runs.
    if (processor.getSelection().useCustomProgression || askBeforeForking == nullptr)
    {
        applyCellToggle (chordIndex, pitchClass);
        return;
    }

    // The answer may come after this display is deleted; the SafePointer then turns the toggle
    // into nothing.
    juce::Component::SafePointer<PianoRollDisplay> safeThis (this);
    askBeforeForking ([safeThis, chordIndex, pitchClass]
    {
        if (safeThis != nullptr)
        {
            safeThis->applyCellToggle (chordIndex, pitchClass);
            safeThis->repaint();
        }
    });
}

void PianoRollDisplay::applyCellToggle (int chordIndex, int pitchClass)
{
    const auto selection = processor.getSelection();
    const auto& library = processor.getPatternLibrary();

    // Slot 0 is used when there is neither a custom set in use nor a valid pattern with chords.
    auto slot = 0;
    if (selection.useCustomProgression)
    {
        // A chord index past the set's last slot edits the last slot.
        slot = std::min (chordIndex, CustomChordSet::kMaxChords - 1);
    }
    else if (juce::isPositiveAndBelow (selection.currentPatternIndex, (int) library.size())
             && library[(size_t) selection.currentPatternIndex].chordCount >= 1)
    {
        // The first edit of a pattern makes it the user's own chords.
        processor.forkCurrentPatternIntoCustom();
        const auto chordCount = library[(size_t) selection.currentPatternIndex].chordCount;
        // Display columns past the pattern's own chords map back by modulo. For example, column 5
        // of a 4-chord pattern edits slot 1. The chordCount >= 1 check above keeps the modulo from
        // dividing by zero.
        slot = std::min (chordIndex % chordCount, CustomChordSet::kMaxChords - 1);
    }

    auto set = processor.getCustomChordSet();
    const auto added = CustomChords::toggleNote (set, slot, pitchClass);
    // A freshly forked set starts with rotation offset 0.
    if (! selection.useCustomProgression)
        set.rotationOffset = 0;
    processor.installCustomChordSet (std::move (set), 0); // switches the set on, keeps the loop length

    // Only an added note is auditioned; removing one plays nothing.
    if (! added)
        return;

    const auto display = currentDisplayProgression();
    // The audition note comes from the display column's segment. An index outside the display
    // falls back to the pitch class in the lowest row's octave.
    const auto note = juce::isPositiveAndBelow (chordIndex, (int) display.segments.size())
                          ? ChordMapLayout::auditionNoteFor (display.segments[(size_t) chordIndex], pitchClass)
                          : ChordMapGeometry::kLowestNote + pitchClass;
    processor.queueAuditionNote (note); // a full queue drops the note
}

void PianoRollDisplay::startGuideDrag()
{
    // It is marked first, so an empty progression, a failed write or a refused drag still uses up
    // this gesture's one attempt.
    guideDragTriedThisGesture = true;

    const auto progression = processor.getCurrentProgressionSnapshot();
    // Nothing is exported when there are no chords or repetitionsFor refuses the loop length.
    if (progression.segments.empty() || ChordMapGuideFile::repetitionsFor (progression.totalBeats) == 0)
        return;

    const auto track = ChordMapGuideFile::buildTrack (progression, processor.snapMode.load (std::memory_order_relaxed),
                                                      processor.getCurrentKeyScaleInfo());
    // A folder given to setGuideFolder wins; otherwise the file goes to DraggedFilesFolder::get().
    const auto file = ChordMapGuideFile::write (track, guideFolder != juce::File() ? guideFolder
                                                                                   : DraggedFilesFolder::get());
    // An unknown folder or failed write gives the empty File, and no drag starts.
    if (file == juce::File())
        return;

    // The system may end the drag before the call returns, or (on Linux)
    // refuse it without ever calling back: the flag is set only for a drag
    // that started and has not ended yet.
    auto finished = std::make_shared<bool> (false);
    juce::Component::SafePointer<PianoRollDisplay> safeThis (this);
    const auto started = externalFileDrag (file, *this, [safeThis, finished]
    {
        *finished = true;
        if (safeThis != nullptr)
            safeThis->externalDragActive = false;
    });
    // The active flag is set only if the drag started and its callback has not already run. A
    // refused drag, or one that ended inside the call, leaves file drops allowed.
    if (started && ! *finished)
        externalDragActive = true;
}
