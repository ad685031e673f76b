#pragma once

#include "model/PreviewSchedule.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** Where the preview's notes go: the block's MIDI output, and the flags of
    the output notes that sound (which the chord map lights). */
struct PreviewOutput
{
    juce::MidiBuffer& midi;
    std::array<std::atomic<bool>, 128>& outputNoteSounding;
};

/** The progression preview's schedule and how far it has been played.

    The owner guards the schedule (everything but the sounding notes) with
    its preview lock; the sounding notes belong to the audio thread. */
class ProgressionPreview
{
public:
    /** Room for eight chords of twelve notes, so rebuilding a schedule does
        not have to grow the list. */
    static constexpr size_t kReservedEvents = 8 * 12 * 2;
    static constexpr int kNoteOnVelocity = 102;

    ProgressionPreview();

    /** Takes a new schedule built from a progression; playing restarts at the
        chord under the playhead. */
    void install (const std::vector<PreviewEvent>& newEvents, const ChordProgression& newProgression,
                  int newBuiltVersion, int newBuiltSnapMode);

    /** Forgets the schedule (the preview is stopped). */
    void clear();

    /** Whether the schedule was built from another progression or snap mode. */
    bool isOutOfDate (int progressionVersion, int snapMode) const noexcept
    {
        return progressionVersion != builtVersion || snapMode != builtSnapMode;
    }

    /** The next block starts again at the chord under the playhead. */
    void forgetPosition() noexcept { lastBeat = -1.0; }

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

    /** Sends the events that fall due up to the block's start. Entering the
        loop strikes the chord under the playhead once it has begun; a stopped
        host, a held key or a boundary drag silence the preview. */
    void playBlock (const Block& block, PreviewOutput& output);

    /** A note-off at sample 0 for every preview note still sounding. */
    void allNotesOff (PreviewOutput& output);

private:
    double entryBeat (double loopPosition) const noexcept;
    bool hasJumped (double currentLoopPosition) const noexcept;
    void write (PreviewOutput& output, const PreviewEvent& event, int sample);

    // Guarded by the owner's preview lock.
    std::vector<PreviewEvent> events;
    double loopBeats = 0.0;
    ChordProgression progression;
    int builtVersion = -1;
    int builtSnapMode = 0;
    double lastBeat = -1.0;     // loop position up to which events went out; below 0: not started
    double lastBlockBeats = 0.0; // how long the block that set lastBeat lasted

    // Audio thread only.
    std::array<bool, 128> previewNoteSounding {};
};
