#pragma once

#include "processor/handover/SingleProducerQueue.h"
#include "processor/recording/RecorderBlock.h"
#include "recognition/MidiChordImport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

/** Captures the notes the user plays, unsnapped, while LEARN is on, on a
    clock of its own that runs with the host's tempo whether or not the
    transport plays. The capture ends itself when the host's loop restarts or
    the host stops (notes still held end there); the LEARN button ends it too.
    The editor then takes the captured notes and turns them into chords.

    Threads: toggle(), stop(), takeFinished(), drain() and takeCapturedNotes()
    run on the message thread; beginBlock(), noteOn(), noteOff() and
    endBlock() on the audio thread, which never waits and never allocates.
    The audio thread sends every note-on and note-off it hears, with its
    beat on the capture's clock and the number of the capture, through a
    wait-free queue, and publishes the clock; the message thread pairs them
    into notes under learnLock, which only it takes. Whether the capture
    listens or has finished is one atomic state, so that ending it (from
    either thread) and completing it happen exactly once each, and a capture
    started just as the last one ended is never mistaken for the ended one. */
class LearnCapture
{
public:
    using Note = MidiChordImport::Note;

    /** The capture keeps this many notes; notes played after that are not
        captured. */
    static constexpr size_t kMaxCapturedNotes = 4096;

    /** A note still open when the capture ends must have sounded this long to be kept. */
    static constexpr double kMinClosedNoteBeats = 0.05;

    /** How many played note-ons and note-offs may wait for the message
        thread: enough for the whole capture, so that the first
        kMaxCapturedNotes notes arrive even if nothing drains before LEARN ends. */
    static constexpr int kQueuedEvents = 2 * (int) kMaxCapturedNotes + 256;

    LearnCapture();

    //==============================================================================
    // Message thread.

    /** The LEARN click. When listening, ends the capture (the editor's timer
        then completes it) and returns false. Otherwise starts a new capture
        at the next block and returns true. */
    bool toggle();

    /** Ends a capture that is listening; true when this call ended it, false
        when it had already ended (or never started). Never starts one. */
    bool stop() noexcept;

    /** Notes are being captured (LEARN shows "LISTENING"). Any thread. */
    bool isActive() const noexcept { return learnState.load() == listening; }

    /** True once for every capture that has ended and waits for completion. */
    bool takeFinished() noexcept;

    /** Pairs the note-ons and note-offs that came from the audio thread into
        the capture's notes. Called while listening, so that the queue never fills. */
    void drain();

    /** The captured notes, with every note still held closed at the capture's
        clock when it has sounded more than kMinClosedNoteBeats; leaves the
        capture empty. */
    std::vector<Note> takeCapturedNotes();

    //==============================================================================
    // Audio thread.

    /** Start of a block: notes whether the capture listens during this block,
        and starts afresh when a new capture was started. */
    void beginBlock (double beatsPerSample) noexcept;

    /** Whether the capture listens during the current block. */
    bool isListening() const noexcept { return listeningThisBlock; }

    /** A played note-on (velocity above 0) or note-off at a sample of the
        current block; call only while isListening(). */
    void noteOn (int note, int velocity, int sampleOffset) noexcept;
    void noteOff (int note, int sampleOffset) noexcept;

    /** End of a block: advances the clock and ends the capture at a loop
        restart or a host stop. */
    void endBlock (const RecorderBlock& block) noexcept;

private:
    static constexpr int kNotes = 128;
    static constexpr int kDefaultVelocity = 100;

    /** A played note-on or note-off, as it leaves the audio thread. */
    struct Played
    {
        double beat = 0.0;     // on the capture's clock
        int capture = 0;       // the capture's number
        int note = 0;
        int velocity = 0;      // of a note-on
        bool isNoteOn = false;
    };

    void resetCapture() noexcept;
    void closeOpenNotes (std::vector<Note>& into, double clockBeats);
    void endCapture() noexcept;
    void appendCapped (const Note& note);
    void send (const Played& played) noexcept;

    // The capture as the message thread pairs it, guarded by learnLock
    // (never taken on the audio thread).
    juce::CriticalSection learnLock;
    std::vector<Note> learnedNotes;
    std::array<bool, kNotes> learnNoteOpen {};
    std::array<double, kNotes> learnNoteStart {};
    std::array<int, kNotes> learnNoteVelocity {};

    enum State
    {
        idle,        // nothing captured, or the last capture was completed
        listening,   // LEARN is on
        finished     // ended; the captured notes wait for completion
    };

    // Only the message thread leaves idle and finished; the audio thread only
    // turns listening into finished.
    std::atomic<int> learnState { idle };
    std::atomic<int> captureNumber { 0 };          // raised by every start, before listening
    SingleProducerQueue<Played> played { kQueuedEvents };
    std::atomic<double> learnClockBeats { 0.0 };   // the clock of the capture the audio thread follows

    // Audio thread only.
    int followedCapture = 0;      // the capture the state below belongs to
    double clockBeats = 0.0;
    std::array<bool, kNotes> audioNoteOpen {};
    double learnLastPpq = 0.0;    // host position at the start of the last block while playing
    bool hasLastPpq = false;
    bool listeningThisBlock = false;
    double blockBeatsPerSample = 0.0;

    JUCE_DECLARE_NON_COPYABLE (LearnCapture)
};
