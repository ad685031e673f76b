#pragma once

#include "processor/OutputNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Single notes the editor asks to hear (a click on the chord map). Each
    goes out as a note-on and is released 0.7 seconds later; clicking a note
    that still sounds strikes it again.

    Threads: queue() is called by the message thread only (the single
    producer), process(), dropWaiting() and forgetSoundingNotes() by the
    audio thread only (the single consumer); forgetWaiting() while neither
    runs (prepareToPlay). */
class AuditionNotes
{
public:
    static constexpr int kCapacity = 16;          // one slot always stays empty: at most 15 wait
    static constexpr int kMaxSounding = 16;
    static constexpr double kNoteTenthsOfASecond = 7.0;  // each note sounds 0.7 s
    static constexpr int kVelocity = 96;

    /** Queues a note (0..127). False when the queue is full or the note is out of range. */
    bool queue (int note) noexcept;

    /** Sends the waiting notes' note-ons at sample 0 and the note-offs that
        fall due in this block of numSamples samples (none in an empty block). */
    void process (OutputNotes& notes, int numSamples, double sampleRate) noexcept;

    /** Empties the queue: the waiting notes never sound. Audio thread. */
    void dropWaiting() noexcept;

    /** Empties the queue while no block runs. */
    void forgetWaiting() noexcept { auditionFifo.reset(); }

    /** Forgets the notes still sounding without sending anything: their
        note-offs have gone out already (everything was released at once). */
    void forgetSoundingNotes() noexcept { pendingNoteOffCount = 0; }

    /** How many notes sound now. */
    int getNumSounding() const noexcept { return pendingNoteOffCount; }

private:
    struct PendingNoteOff
    {
        int note = 0;
        int samplesLeft = 0;
    };

    void strike (OutputNotes& notes, int note, double sampleRate) noexcept;

    juce::AbstractFifo auditionFifo { kCapacity };
    std::array<int, kCapacity> auditionNotes {};

    std::array<PendingNoteOff, kMaxSounding> pendingNoteOffs {};
    int pendingNoteOffCount = 0;
};
