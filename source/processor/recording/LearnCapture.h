#pragma once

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

    Threads: toggle(), takeFinished() and takeCapturedNotes() run on the
    message thread; beginBlock(), noteOn(), noteOff() and endBlock() on the
    audio thread. The captured notes, the open notes and the clock are
    guarded by learnLock. Whether the capture listens or has finished is one
    atomic state, so that ending it (from either thread) and completing it
    happen exactly once each, and a capture started just as the last one
    ended is never mistaken for the ended one. */
class LearnCapture
{
public:
    using Note = MidiChordImport::Note;

    /** The capture keeps this many notes; notes played after that are not
        captured (so a LEARN left on never allocates on the audio thread). */
    static constexpr size_t kMaxCapturedNotes = 4096;

    /** A note still open when the capture ends must have sounded this long to be kept. */
    static constexpr double kMinClosedNoteBeats = 0.05;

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

    /** The captured notes, with every note still held closed at the capture's
        clock when it has sounded more than kMinClosedNoteBeats; leaves the
        capture empty. */
    std::vector<Note> takeCapturedNotes();

    //==============================================================================
    // Audio thread.

    /** Start of a block: notes whether the capture listens during this block,
        and empties the capture when a new one was started. */
    void beginBlock (double beatsPerSample);

    /** Whether the capture listens during the current block. */
    bool isListening() const noexcept { return listeningThisBlock; }

    /** A played note-on (velocity above 0) or note-off at a sample of the
        current block; call only while isListening(). */
    void noteOn (int note, int velocity, int sampleOffset);
    void noteOff (int note, int sampleOffset);

    /** End of a block: advances the clock and ends the capture at a loop
        restart or a host stop. */
    void endBlock (const RecorderBlock& block);

private:
    static constexpr int kNotes = 128;
    static constexpr int kDefaultVelocity = 100;

    void resetCapture() noexcept;
    void closeOpenNotes (std::vector<Note>& into);
    void endCapture();
    void appendCapped (const Note& note);

    mutable juce::CriticalSection learnLock;
    std::vector<Note> learnedNotes;
    std::array<bool, kNotes> learnNoteOpen {};
    std::array<double, kNotes> learnNoteStart {};
    std::array<int, kNotes> learnNoteVelocity {};
    double learnClockBeats = 0.0;

    enum State
    {
        idle,        // nothing captured, or the last capture was completed
        listening,   // LEARN is on
        finished     // ended; the captured notes wait for completion
    };

    // Only the message thread leaves idle and finished; the audio thread only
    // turns listening into finished.
    std::atomic<int> learnState { idle };
    std::atomic<bool> learnResetRequested { false };

    // Audio thread only.
    double learnLastPpq = 0.0;    // host position at the start of the last block while playing
    bool hasLastPpq = false;
    bool listeningThisBlock = false;
    double blockBeatsPerSample = 0.0;

    JUCE_DECLARE_NON_COPYABLE (LearnCapture)
};
