/*
 * Each mapping adds one to its output note's per-channel and total counts and one held key.
 * Release and forgetChannel take back exactly what was added, which keeps these counts in step.
 */
#include "processor/NoteTracker.h"

void NoteTracker::forgetAll() noexcept
{
    noteMap.fill (-1);
    refCount.fill (0);
    extraStrikes.fill (0);
    totalRefCount.fill (0);
    heldInputCount = 0;
}

void NoteTracker::forgetChannel (int channel) noexcept
{
    for (int note = 0; note < kNotes; ++note)
    {
        const auto i = index (channel, note);
        // The channel's own counts come off the totals, so other channels holding the same note
        // still count when chords are spread.
        totalRefCount[(size_t) note] -= refCount[i];
        refCount[i] = 0;
        extraStrikes[i] = 0;
        if (noteMap[i] != -1)
        {
            noteMap[i] = -1;
            --heldInputCount;
        }
    }
}

void NoteTracker::map (int channel, int inputNote, int outputNote) noexcept
{
    noteMap[index (channel, inputNote)] = outputNote;
    // A fresh mapping starts with no re-strikes left over from the key's last press.
    extraStrikes[index (channel, inputNote)] = 0;
    ++refCount[index (channel, outputNote)];
    ++totalRefCount[(size_t) outputNote];
    ++heldInputCount;
}

void NoteTracker::strikeAgain (int channel, int inputNote) noexcept
{
    auto& strikes = extraStrikes[index (channel, inputNote)];
    // A key cannot be struck more often than a sequencer has voices; the cap
    // only keeps a flood of note-ons from overflowing the count.
    if (strikes < 1024)
        ++strikes;
}

int NoteTracker::release (int channel, int inputNote) noexcept
{
    auto& strikes = extraStrikes[index (channel, inputNote)];
    // While re-strikes remain, a note-off only uses one up. A key struck three times returns -1 on
    // its first two note-offs and releases its note on the third.
    if (strikes > 0)
    {
        --strikes;
        return -1;
    }

    auto& mapped = noteMap[index (channel, inputNote)];
    const auto outputNote = mapped;
    mapped = -1;
    --heldInputCount;

    auto& count = refCount[index (channel, outputNote)];
    if (count > 0)
    {
        --count;
        --totalRefCount[(size_t) outputNote];
    }
    return outputNote;
}
