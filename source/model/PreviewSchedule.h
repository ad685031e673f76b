#pragma once

#include "model/ChordProgression.h"

#include <vector>

/** One scheduled note event of the progression preview. */
struct PreviewEvent
{
    double beat = 0.0;      // position on the loop's beat line, 0..loop length
    bool isNoteOn = false;
    int note = 0;           // MIDI note number

    bool operator== (const PreviewEvent& other) const
    {
        return beat == other.beat && isNoteOn == other.isNoteOn && note == other.note;
    }
};

/** A chord in close position: ascending MIDI notes from base up, the root
    first when it is one of the pitch classes (the others follow by their
    interval above it), else the pitch classes in ascending order. */
std::vector<int> voiceChordClosePosition (const std::vector<int>& pitchClasses, int root, int base);

/** What the preview plays: each chord strummed upward in close position and
    held to its end. */
namespace PreviewSchedule
{
    inline constexpr double kStrumStepBeats = 0.125;
    inline constexpr int kChordBaseNote = 60;  // C4
    inline constexpr int kRootBaseNote = 72;   // C5: a lone root sits an octave higher

    /** The note events for a progression in a snap mode, sorted by beat with
        note-offs before note-ons at equal beats. In Key mode with a key and
        several chords the whole loop is one strum of the scale. Empty when the
        progression is empty or has no length. */
    std::vector<PreviewEvent> build (const ChordProgression& progression, const KeyScaleInfo& key, int snapMode);
}
