#pragma once

#include "model/PreviewSchedule.h"
#include "processor/OutputNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Where the preview's notes go: the block's output notes. */
struct PreviewOutput
{
    OutputNotes& notes;
};

/** The progression preview's schedule and how far it has been played.

    The preview keeps a timeline of its own that runs on with the host's
    playhead: it follows the host from block to block, across the loop's end
    and across a host loop whose length is a whole number of progression
    loops, and also when the tempo changes between blocks. Any other move of
    the playhead is a jump, after which the preview enters again at the chord
    under the playhead. Each event goes out on the sample it falls on.

    Audio thread only. The schedule and its progression are not copied:
    they belong to an immutable snapshot the owner keeps alive (pinned)
    until it installs another one or clears the schedule. */
class ProgressionPreview
{
public:
    static constexpr int kNoteOnVelocity = 102;

    ProgressionPreview();

    /** Plays a new schedule built from a progression, both kept by reference
        (the caller keeps them alive until the next install() or clear());
        playing restarts at the chord under the playhead. */
    void install (const std::vector<PreviewEvent>& newEvents, const ChordProgression& newProgression,
                  int newBuiltVersion, int newBuiltSnapMode) noexcept;

    /** Forgets the schedule (the preview is stopped); nothing installed
        before is read again. */
    void clear() noexcept;

    /** Whether the schedule was built from another progression or snap mode. */
    bool isOutOfDate (int progressionVersion, int snapMode) const noexcept
    {
        return progressionVersion != builtVersion || snapMode != builtSnapMode;
    }

    /** The next block starts again at the chord under the playhead. */
    void forgetPosition() noexcept { started = false; }

    /** What the block loop knows about one block. */
    struct Block
    {
        double ppq = 0.0;
        bool hasPosition = false;
        bool playing = false;
        bool inputHeld = false;
        bool boundaryDragActive = false;
        double beatsPerSample = 0.0;
        int numSamples = 1;
    };

    /** Sends the events that fall inside the block, each on its sample.
        Entering the loop strikes the chord under the playhead once it has
        begun; a stopped host, a held key or a boundary drag silence the
        preview. An empty block takes no time and plays nothing. */
    void playBlock (const Block& block, PreviewOutput& output);

    /** A note-off at sample 0 for every preview note still sounding. */
    void allNotesOff (PreviewOutput& output);

    /** Forgets the sounding notes without sending anything: their note-offs
        have gone out already (everything was released at once). */
    void forgetSoundingNotes() noexcept { previewNoteSounding.fill (false); }

private:
    double entryBeat (double loopPosition) const noexcept;
    bool followsOn (double loopPosition, double beatsPerSample, double& timelinePosition) const noexcept;
    void enter (double ppq, double loopPosition) noexcept;
    void write (PreviewOutput& output, const PreviewEvent& event, int sample);

    // The schedule (owned by the snapshot the owner pins).
    const std::vector<PreviewEvent>* events;
    double loopBeats = 0.0;
    const ChordProgression* progression;
    int builtVersion = -1;
    int builtSnapMode = 0;

    // Where playing stands, on the preview's own timeline (in beats; the
    // loop position is the timeline modulo the loop length).
    bool started = false;          // false: the next block enters at the chord under the playhead
    double blockStart = 0.0;       // timeline position of the last block's first sample
    double blockBeats = 0.0;       // how long that block lasted
    double blockBeatsPerSample = 0.0;
    double sentUntil = 0.0;        // every event up to here (inclusive) has gone out

    std::array<bool, 128> previewNoteSounding {};
};
