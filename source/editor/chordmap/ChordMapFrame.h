#pragma once

#include "model/ChordProgression.h"

#include <cstdint>
#include <vector>

class KorvaniMidiFxProcessor;

/** Everything the chord map shows at one moment, read from the processor
    once per paint or mouse event: one copy of the progression and one of the
    key (each a locked copy the audio thread's lock guards), the selection and
    the live flags. The map holds no progression between frames. */
struct ChordMapFrame
{
    ChordProgression snapshot;   // the processor's current progression
    KeyScaleInfo key;
    bool useCustomProgression = false;
    int patternChordCount = -1;  // the selected library pattern's, -1 without one
    int customChordCount = 0;    // the custom set's (meaningful with the custom set on)
    int snapMode = 0;
    bool bypassed = false;
    int playingChordIndex = -1;  // as the processor reports it; may be stale
    int progressionVersion = 0;
    std::uint16_t soundingPitchClasses = 0; // bit pc: some output note of that class sounds

    /** What the grid shows: the progression, an empty chord for an empty
        custom set, or the key's scale as one chord in the collapsed key view.
        No segments when there is nothing to show or its loop length is not a
        positive finite number. */
    ChordProgression display;
    bool collapsed = false;

    /** The draggable boundaries as beats: boundary i ends display chord i. */
    std::vector<double> boundaryBeats;

    /** The column lit as playing: the only column, or the processor's
        playing chord when it still names a column; -1 for none. */
    int currentColumn() const noexcept;

    double loopBeats() const noexcept { return display.totalBeats; }
    bool showsNothing() const noexcept { return display.segments.empty(); }
};

namespace ChordMapFrames
{
    /** Fills in display, collapsed and boundaryBeats from the other fields.
        customProgression is the custom set laid out (shown when the custom
        set is on, or when no pattern gives chords); emptyChordBeats is the
        length of the one empty chord an empty custom set shows. */
    void deriveView (ChordMapFrame& frame, const ChordProgression& customProgression, double emptyChordBeats);

    /** Reads a frame from the processor (message thread). */
    ChordMapFrame read (const KorvaniMidiFxProcessor& processor);
}
