#pragma once

#include "processor/handover/SingleProducerQueue.h"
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

    Threads: start(), stop(), drain() and the readers run on the message
    thread (or any thread but the audio thread); processBlock() on the audio
    thread, which never waits and never allocates. The audio thread follows
    the open notes itself and sends each finished note, and the take's
    origin, through a wait-free queue, tagged with the number of the take it
    belongs to; the readers drain the queue into the take under takeLock,
    which only they take, and drop what belongs to an earlier take. So a
    block never mixes the notes of two takes. */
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

    /** Room reserved for the take; a longer take still records, growing
        its list on the message thread. */
    static constexpr size_t kReservedNotes = 8192;

    /** How many finished notes may wait for the message thread to take them;
        more finished before it drains are lost (and counted). */
    static constexpr int kQueuedNotes = 8192;

    /** A note still open when the take ends by itself must have sounded this long to be kept. */
    static constexpr double kMinClosedNoteBeats = 0.05;

    TakeRecorder();

    //==============================================================================
    // Message thread.

    /** Empties the take and starts recording at the next block. */
    void start();

    /** Stops recording; notes still held are not written to the take. */
    void stop();

    bool isRecording() const noexcept { return (takeState.load() & 1) != 0; }

    /** Whether the take holds a note, finished on the audio thread even if
        not drained yet; a lock-free question. Any thread. */
    bool hasNotes() const noexcept { return takeWithNotes.load() == (takeState.load() >> 1); }

    /** Moves the notes the audio thread finished into the take. Call it often
        enough while recording that the queue never fills (the processor does,
        ten times a second). Not on the audio thread. */
    void drain() const;

    /** A copy of the take's notes. Not on the audio thread. */
    std::vector<RecordedNote> getRecordedNotes() const;

    /** A copy of the take's notes together with its origin. Not on the audio thread. */
    Take getTake() const;

    /** Notes lost because the queue was full. */
    int getLostNotes() const noexcept { return lostNotes.load(); }

    //==============================================================================
    /** Audio thread, once per block after the block's output is complete:
        forgets the last take's tracking when a new take was started, then
        records the notes of output while recording. */
    void processBlock (const juce::MidiBuffer& output, const RecorderBlock& block);

private:
    static constexpr int kNotes = 128;
    static constexpr int kDefaultVelocity = 100;

    /** What leaves the audio thread: a finished note, or the take's origin. */
    struct Message
    {
        int take = 0;            // the take's number
        bool isOrigin = false;
        RecordedNote note;       // for an origin, startBeat is the origin
    };

    void forgetTracking() noexcept;
    void forgetOpenNotes() noexcept;
    void finishTake() noexcept;
    void captureNotes (const juce::MidiBuffer& output, const RecorderBlock& block) noexcept;
    void append (int note, double endBeat) noexcept;
    void send (const Message& message) noexcept;

    // The take as the message thread keeps it, guarded by takeLock (never
    // taken on the audio thread).
    mutable juce::CriticalSection takeLock;
    mutable std::vector<RecordedNote> recordedNotes;
    mutable double takeStartPpq = 0.0;
    mutable bool takeStarted = false;

    mutable SingleProducerQueue<Message> finished { kQueuedNotes };
    // The take's number (raised by every start()) times two, plus one while
    // it records: one read tells the audio thread both, and the audio thread
    // switches off only the take it recorded.
    std::atomic<int> takeState { 0 };
    std::atomic<int> takeWithNotes { -1 };   // the last take the audio thread finished a note of
    std::atomic<int> lostNotes { 0 };

    // Audio thread only.
    int trackedTake = 0;            // the take the tracking below belongs to
    double takeLastPpq = 0.0;       // host position at the start of the last recorded block
    double takeBlockEndPpq = 0.0;   // and at its end
    bool hasLastBlock = false;      // the two above are set: the host was playing
    bool originSent = false;        // the take's origin has gone to the message thread
    std::array<bool, kNotes> takeNoteOpen {};
    std::array<double, kNotes> takeNoteStart {};
    std::array<int, kNotes> takeNoteVelocity {};

    JUCE_DECLARE_NON_COPYABLE (TakeRecorder)
};
