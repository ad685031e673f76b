// The chord map's life and its refresh: construction, the queries that
// paint and mouse handling share, and the timer that repaints what changed.
#include "editor/chordmap/PianoRollDisplay.h"

#include "processor/PluginProcessor.h"

// Every pitch class starts as never heard, so paintGlow draws no fading glow for a tone until that
// tone has sounded in the playing column at least once.
PianoRollDisplay::PianoRollDisplay (KorvaniMidiFxProcessor& p)
    : processor (p)
{
    lastSoundingMs.fill (kNeverSounded);
    // The default drag hands the file's full path to the framework's external file drag. The false
    // is its canMoveFiles argument, so the drop target may copy the file but not move it.
    externalFileDrag = [] (const juce::File& file, juce::Component& source, std::function<void()> onFinished)
    {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false,
                                                                          &source, std::move (onFinished));
    };
    // The default clock is the system millisecond counter. setClock replaces it for both the
    // boundary throttle and the glow fade.
    clock = [] { return juce::Time::getMillisecondCounter(); };

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The timer runs from the start so the first ticks compare against the first paint.
    // refreshIfChanged stops it once nothing moves.
    startTimer (kTimerIntervalMs);
}

PianoRollDisplay::~PianoRollDisplay()
{
    stopTimer();
    // A window closed while a boundary is held must not leave the preview resting for good.
    if (draggingBoundary >= 0)
        processor.boundaryDragActive.store (false);
}

ChordProgression PianoRollDisplay::currentDisplayProgression() const
{
    return ChordMapFrames::read (processor).display;
}

bool PianoRollDisplay::isKeyModeCollapsed() const
{
    return ChordMapFrames::read (processor).collapsed;
}

std::vector<PianoRollDisplay::DraggableBoundary> PianoRollDisplay::computeDraggableBoundaries() const
{
    return boundariesOf (ChordMapFrames::read (processor), geometry());
}

std::vector<PianoRollDisplay::DraggableBoundary> PianoRollDisplay::boundariesOf (const ChordMapFrame& frame,
                                                                                const ChordMapGeometry& geo) const
{
    std::vector<DraggableBoundary> boundaries;
    // With nothing shown there are no columns, so there is no boundary to hover, drag or double
    // click.
    if (frame.showsNothing())
        return boundaries;

    boundaries.reserve (frame.boundaryBeats.size());
    // Each boundary keeps its index i, so a drag addresses the same boundary the processor knows
    // as i. Its x is its beat scaled across the loop.
    for (size_t i = 0; i < frame.boundaryBeats.size(); ++i)
        boundaries.push_back ({ geo.xOfBeat (frame.boundaryBeats[i], frame.loopBeats()), (int) i });
    return boundaries;
}

double PianoRollDisplay::xToBeat (float x) const
{
    const auto frame = ChordMapFrames::read (processor);
    // A frame that shows nothing has no loop length to scale against, so it gives beat 0.
    return frame.showsNothing() ? 0.0 : geometry().xToBeat (x, frame.loopBeats());
}

//==============================================================================
void PianoRollDisplay::timerCallback()
{
    refreshIfChanged();
}

void PianoRollDisplay::refreshIfChanged()
{
    const auto area = areaToRefresh();
    for (const auto& rectangle : area)
        repaint (rectangle);

    // The timer keeps running while an area needs repainting, while a lit tone still sounds (its
    // time stamp must keep updating so its fade starts from the release) or while a glow fades.
    // Otherwise it stops, and the window's tick calling refreshIfChanged takes over.
    const auto moving = ! area.isEmpty() || shown.soundingLitPitchClasses != 0 || shown.glowFading;
    if (moving && ! isTimerRunning())
        startTimer (kTimerIntervalMs);
    else if (! moving && isTimerRunning())
        stopTimer();
}

juce::RectangleList<int> PianoRollDisplay::areaToRefresh() const
{
    // A change to the progression, the playing chord, the snap mode or bypass can move columns or
    // colours anywhere, so it repaints the whole map. It does the same before the first paint.
    if (! shown.painted
        || shown.progressionVersion != processor.progressionVersion.load()
        || shown.playingChordIndex != processor.currentChordIndex.load (std::memory_order_relaxed)
        || shown.snapMode != processor.snapMode.load (std::memory_order_relaxed)
        || shown.bypassed != processor.bypassed.load (std::memory_order_relaxed))
        return juce::RectangleList<int> (getLocalBounds());

    // With no lit rows in the playing column, no glow can change.
    if (shown.litPitchClasses == 0)
        return {};

    // This gathers one bit per lit pitch class that has any output note sounding. For example,
    // note 64 gives 64 % 12 = 4, bit 1 << 4. That bit is set only if pitch class 4 is lit and note
    // 64 sounds.
    std::uint16_t soundingLit = 0;
    for (int note = 0; note < 128; ++note)
    {
        const auto bit = (std::uint16_t) (1u << (note % 12));
        if ((shown.litPitchClasses & bit) != 0 && processor.isOutputNoteSounding (note))
            soundingLit = (std::uint16_t) (soundingLit | bit);
    }

    // Only the playing column's lit blocks carry a glow. So a change in which lit tones sound, or
    // a fade still running, repaints just those blocks.
    if (soundingLit != shown.soundingLitPitchClasses || shown.glowFading)
        return shown.litNoteBlocks;
    return {};
}

void PianoRollDisplay::rememberShown (const ChordMapFrame& frame)
{
    shown.painted = true;
    // These are the fields areaToRefresh checks first. The lit and sounding fields are rebuilt by
    // paintFrame and paintGlow instead.
    shown.progressionVersion = frame.progressionVersion;
    shown.playingChordIndex = frame.playingChordIndex;
    shown.snapMode = frame.snapMode;
    shown.bypassed = frame.bypassed;
}
