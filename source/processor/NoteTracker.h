#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** Which played keys are held and which output notes they were snapped to,
    kept per MIDI channel so every note-on that goes out is released on its
    own channel. Reference counts are per channel (for releasing) and summed
    over all channels (for spreading chords over free tones). Audio thread
    only, except forgetMappings() from prepareToPlay/reset. */
class NoteTracker
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    NoteTracker() { forgetMappings(); }

    /** Forgets every mapping without touching which keys are physically held. */
    void forgetMappings() noexcept;

    /** Forgets mappings and held keys (after a host stop). */
    void forgetAll() noexcept;

    /** Output note that a held input note is mapped to, or -1. channel is 0..15. */
    int mappedNote (int channel, int inputNote) const noexcept { return noteMap[index (channel, inputNote)]; }

    void setInputHeld (int channel, int inputNote, bool held) noexcept;
    bool isAnyInputHeld() const noexcept { return heldInputCount > 0; }

    /** Records a new mapping of a held input note to an output note. */
    void map (int channel, int inputNote, int outputNote) noexcept;

    /** Removes the mapping of an input note. Returns the output note it was
        mapped to when that note is no longer sounded by any other key of the
        same channel (so a note-off must go out), else -1. Call only when
        mappedNote() is not -1. */
    int unmap (int channel, int inputNote) noexcept;

    /** How many held notes, on any channel, sound each output note. */
    const std::array<int, kNotes>& soundingCounts() const noexcept { return totalRefCount; }

    /** Calls fn (channel, outputNote) for every output note still sounding,
        channel by channel in ascending note order. */
    template <typename Fn>
    void forEachSoundingOutput (Fn&& fn) const
    {
        for (int channel = 0; channel < kChannels; ++channel)
            for (int note = 0; note < kNotes; ++note)
                if (refCount[index (channel, note)] > 0)
                    fn (channel, note);
    }

private:
    static constexpr size_t index (int channel, int note) noexcept
    {
        return (size_t) channel * (size_t) kNotes + (size_t) note;
    }

    std::array<int, kChannels * kNotes> noteMap {};
    std::array<int, kChannels * kNotes> refCount {};
    std::array<bool, kChannels * kNotes> inputHeld {};
    std::array<int, kNotes> totalRefCount {};
    int heldInputCount = 0;
};
