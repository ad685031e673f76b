#pragma once

#include "model/ChordProgression.h"
#include "model/PreviewSchedule.h"

#include <array>
#include <memory>
#include <vector>

/** The progression in force as the audio thread reads it: built whole on the
    message thread, never changed once published. Besides the chords and the
    key it carries everything a note-on and the preview would otherwise work
    out (and allocate) on the audio thread: each chord's ladder of output
    notes in every snap mode, and the preview's schedule in every snap mode. */
struct ProgressionSnapshot
{
    static constexpr int kSnapModes = 3;

    int version = 0;            // the progressionVersion it was published as
    ChordProgression progression;
    KeyScaleInfo key;

    /** ladders[segment][mode]: the output notes a played note snaps to
        (empty: the note passes unchanged). */
    std::vector<std::array<std::vector<int>, kSnapModes>> ladders;
    /** The same when the progression has no chord. */
    std::array<std::vector<int>, kSnapModes> laddersWithoutChord;

    /** The preview's note events in each snap mode. */
    std::array<std::vector<PreviewEvent>, kSnapModes> previewEvents;

    /** Where a stored snap mode reads its ladders and schedule: any value
        other than key and root behaves as chord mode. */
    static int modeIndex (int snapMode) noexcept;

    const std::vector<int>& ladderAt (int segmentIndex, int snapMode) const noexcept;
    const std::vector<PreviewEvent>& previewFor (int snapMode) const noexcept
    {
        return previewEvents[(size_t) modeIndex (snapMode)];
    }

    /** Works out every ladder and schedule of a progression in its key. */
    static std::shared_ptr<const ProgressionSnapshot> build (ChordProgression progression, KeyScaleInfo key,
                                                             int version);
};
