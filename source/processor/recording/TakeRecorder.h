#pragma once

#include "processor/recording/RecorderBlock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

/** Records what the plug-in sends out (the snapped melody and the preview)
    against the host's timeline while RECORD MELODY is on.

    A take starts at the host position of the first block after it was
    switched on, and ends when the editor switches it off (notes still held
    are dropped), when the host stops, or when the playhead jumps back (a loop
    restart); in the last two cases the notes still held end where the last
    recorded block ended. Any position counts, including the negative ones
    hosts report during pre-roll and count-in.

    Threads: start(), stop() and the readers run on the message thread;
    processBlock() on the audio thread. The take, its origin and the whole of
    one block's recording are guarded by takeLock, so a take started or
    stopped from the editor never sees half a block, and a block never mixes
    the notes of two takes. */
class TakeRecorder
{
public:
    /** One note of the take, in host quarter notes. */
    struct RecordedNote
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        int noteNumber = 0;   // output note
        int velocity = 0;     // of its note-on

        bool operator== (const RecordedNote& other) const
        {
            return startBeat == other.startBeat && endBeat == other.endBeat
                && noteNumber == other.noteNumber && velocity == other.velocity;
        }
    };

    /** The take's notes, in the order they ended, with the host position the
        take started at (the time origin of the take file). */
    struct Take
    {
        std::vector<RecordedNote> notes;
        double originBeat = 0.0;
        bool hasOrigin = false;   // a block with a host position has been recorded
    };

    /** Room reserved for the take so that recording never allocates in
        practice; a longer take still records, growing its list. */
    static constexpr size_t kReservedNotes = 8192;

    /** A note still open when the take ends by itself must have sounded this long to be kept. */
    static constexpr double kMinClosedNoteBeats = 0.05;

    TakeRecorder();

    //==============================================================================
    // Message thread.

    /** Empties the take and starts recording at the next block. */
    void start();

    /** Stops recording; notes still held are not written to the take. */
    void stop();

    bool isRecording() const noexcept { return recording.load(); }

    /** Whether the take holds a note; a lock-free question. Any thread. */
    bool hasNotes() const noexcept { return notesRecorded.load(); }

    /** A copy of the take's notes. Any thread. */
    std::vector<RecordedNote> getRecordedNotes() const;

    /** A copy of the take's notes together with its origin. Any thread. */
    Take getTake() const;

    //==============================================================================
    /** Audio thread, once per block after the block's output is complete:
        forgets the last take's tracking when a new take was started, then
        records the notes of output while recording. */
    void processBlock (const juce::MidiBuffer& output, const RecorderBlock& block);

private:
    static constexpr int kNotes = 128;
    static constexpr int kDefaultVelocity = 100;

    void forgetTracking() noexcept;
    void forgetOpenNotes() noexcept;
    void finishTake();
    void captureNotes (const juce::MidiBuffer& output, const RecorderBlock& block);
    void append (int note, double endBeat);

    mutable juce::CriticalSection takeLock;
    std::vector<RecordedNote> recordedNotes;
    double takeStartPpq = 0.0;
    bool takeStarted = false;

    std::atomic<bool> recording { false };
    std::atomic<bool> takeResetRequested { false };
    std::atomic<bool> notesRecorded { false };   // recordedNotes is not empty

    // Audio thread only (and under takeLock, which the whole block step holds).
    double takeLastPpq = 0.0;       // host position at the start of the last recorded block
    double takeBlockEndPpq = 0.0;   // and at its end
    bool hasLastBlock = false;      // the two above are set: the host was playing
    std::array<bool, kNotes> takeNoteOpen {};
    std::array<double, kNotes> takeNoteStart {};
    std::array<int, kNotes> takeNoteVelocity {};

    JUCE_DECLARE_NON_COPYABLE (TakeRecorder)
};
