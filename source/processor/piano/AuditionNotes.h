#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Single notes the editor asks to hear (a click on the chord map). Each
    goes out as a note-on and is released 0.7 seconds later; clicking a note
    that still sounds strikes it again.

    Threads: queue() is called by the message thread only (the single
    producer), process() by the audio thread only (the single consumer);
    reset() while neither runs (prepareToPlay). */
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
        fall due in this block of numSamples samples. */
    void process (juce::MidiBuffer& midiOut, int numSamples, double sampleRate) noexcept;

    /** Empties the queue and forgets the notes still sounding. */
    void reset() noexcept;

private:
    struct PendingNoteOff
    {
        int note = 0;
        int samplesLeft = 0;
    };

    void strike (juce::MidiBuffer& midiOut, int note, double sampleRate) noexcept;

    juce::AbstractFifo auditionFifo { kCapacity };
    std::array<int, kCapacity> auditionNotes {};

    std::array<PendingNoteOff, kMaxSounding> pendingNoteOffs {};
    int pendingNoteOffCount = 0;
};
