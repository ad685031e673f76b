#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** Which played keys are held and which output notes they were snapped to,
    kept per MIDI channel so every note-on that goes out is released on its
    own channel. Reference counts are per channel (for releasing) and summed
    over all channels (for spreading chords over free tones).

    A key struck again while it is held (overlapping notes of one pitch from
    a sequencer) keeps its note; the tracker counts such re-strikes so that
    their note-offs are swallowed too, and only the last note-off releases
    the key. Audio thread only. */
class NoteTracker
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    NoteTracker() { forgetAll(); }

    /** Forgets mappings and held keys on every channel. */
    void forgetAll() noexcept;

    /** Forgets the mappings and held keys of one channel (0..15). */
    void forgetChannel (int channel) noexcept;

    /** Output note that a held input note is mapped to, or -1. channel is 0..15. */
    int mappedNote (int channel, int inputNote) const noexcept { return noteMap[index (channel, inputNote)]; }

    bool isAnyInputHeld() const noexcept { return heldInputCount > 0; }

    /** Records a new mapping of a held input note to an output note. */
    void map (int channel, int inputNote, int outputNote) noexcept;

    /** A held, mapped key struck again: its note keeps sounding, and one more
        note-off is now due before the key is let go. */
    void strikeAgain (int channel, int inputNote) noexcept;

    /** A note-off for a mapped key. Returns the output note it releases, or
        -1 when the note-off only answers a re-strike (the key stays mapped).
        Call only when mappedNote() is not -1. */
    int release (int channel, int inputNote) noexcept;

    /** How many held notes, on any channel, sound each output note. */
    const std::array<int, kNotes>& soundingCounts() const noexcept { return totalRefCount; }

    /** Calls fn (channel, outputNote, keys) for every output note held keys
        of a channel sound, with how many keys sound it. */
    template <typename Fn>
    void forEachSoundingOutput (int channel, Fn&& fn) const
    {
        for (int note = 0; note < kNotes; ++note)
            if (refCount[index (channel, note)] > 0)
                fn (channel, note, refCount[index (channel, note)]);
    }

    template <typename Fn>
    void forEachSoundingOutput (Fn&& fn) const
    {
        for (int channel = 0; channel < kChannels; ++channel)
            forEachSoundingOutput (channel, fn);
    }

private:
    static constexpr size_t index (int channel, int note) noexcept
    {
        return (size_t) channel * (size_t) kNotes + (size_t) note;
    }

    std::array<int, kChannels * kNotes> noteMap {};
    std::array<int, kChannels * kNotes> refCount {};
    std::array<int, kChannels * kNotes> extraStrikes {};
    std::array<int, kNotes> totalRefCount {};
    int heldInputCount = 0;
};
