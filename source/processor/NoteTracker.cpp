#include "processor/NoteTracker.h"

void NoteTracker::forgetMappings() noexcept
{
    noteMap.fill (-1);
    refCount.fill (0);
    totalRefCount.fill (0);
}

void NoteTracker::forgetAll() noexcept
{
    forgetMappings();
    inputHeld.fill (false);
    heldInputCount = 0;
}

void NoteTracker::setInputHeld (int channel, int inputNote, bool held) noexcept
{
    auto& slot = inputHeld[index (channel, inputNote)];
    if (slot != held)
        heldInputCount += held ? 1 : -1;
    slot = held;
}

void NoteTracker::map (int channel, int inputNote, int outputNote) noexcept
{
    noteMap[index (channel, inputNote)] = outputNote;
    ++refCount[index (channel, outputNote)];
    ++totalRefCount[(size_t) outputNote];
    setInputHeld (channel, inputNote, true);
}

int NoteTracker::unmap (int channel, int inputNote) noexcept
{
    auto& mapped = noteMap[index (channel, inputNote)];
    const auto outputNote = mapped;
    mapped = -1;

    auto& count = refCount[index (channel, outputNote)];
    if (count > 0)
    {
        --count;
        --totalRefCount[(size_t) outputNote];
    }
    return count > 0 ? -1 : outputNote;
}
