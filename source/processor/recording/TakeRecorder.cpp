#include "processor/recording/TakeRecorder.h"

namespace
{
    // A playhead this far behind the last block's start has jumped back (a loop restart).
    constexpr double kJumpBackToleranceBeats = 0.001;
}

TakeRecorder::TakeRecorder()
{
    recordedNotes.reserve (kReservedNotes);
    forgetTracking();
}

void TakeRecorder::start()
{
    const juce::ScopedLock lock (takeLock);
    recordedNotes.clear(); // keeps the reserved room
    notesRecorded.store (false);
    takeResetRequested.store (true);
    recording.store (true);
}

void TakeRecorder::stop()
{
    const juce::ScopedLock lock (takeLock);
    recording.store (false);
}

std::vector<TakeRecorder::RecordedNote> TakeRecorder::getRecordedNotes() const
{
    const juce::ScopedLock lock (takeLock);
    return recordedNotes;
}

TakeRecorder::Take TakeRecorder::getTake() const
{
    const juce::ScopedLock lock (takeLock);
    return { recordedNotes, takeStartPpq, takeStarted };
}

//==============================================================================
void TakeRecorder::processBlock (const juce::MidiBuffer& output, const RecorderBlock& block)
{
    const juce::ScopedLock lock (takeLock);

    // The switch is read before the reset request is taken: a take switched
    // on after this read starts, reset and all, in the next block.
    const auto shouldRecord = recording.load();

    if (takeResetRequested.exchange (false))
        forgetTracking();

    if (! shouldRecord || ! block.hasPosition)
        return;

    if (! takeStarted)
    {
        takeStartPpq = block.ppq;
        takeStarted = true;
    }

    if (block.playing)
    {
        if (hasLastBlock && block.ppq < takeLastPpq - kJumpBackToleranceBeats)
        {
            finishTake();
            return;
        }

        takeLastPpq = block.ppq;
        takeBlockEndPpq = block.endPpq();
        hasLastBlock = true;
    }
    else
    {
        if (block.hostJustStopped)
        {
            finishTake();
            return;
        }

        hasLastBlock = false;
    }

    captureNotes (output, block);
}

void TakeRecorder::forgetTracking() noexcept
{
    forgetOpenNotes();
    hasLastBlock = false;
    takeLastPpq = takeBlockEndPpq = 0.0;
    takeStartPpq = 0.0;
    takeStarted = false;
}

void TakeRecorder::forgetOpenNotes() noexcept
{
    takeNoteOpen.fill (false);
    takeNoteStart.fill (0.0);
    takeNoteVelocity.fill (kDefaultVelocity);
}

void TakeRecorder::finishTake()
{
    // Notes still held end with the last block the host played through.
    if (hasLastBlock)
        for (int note = 0; note < kNotes; ++note)
            if (takeNoteOpen[(size_t) note] && takeBlockEndPpq - takeNoteStart[(size_t) note] > kMinClosedNoteBeats)
                append (note, takeBlockEndPpq);

    forgetOpenNotes();
    hasLastBlock = false;
    recording.store (false);
}

void TakeRecorder::captureNotes (const juce::MidiBuffer& output, const RecorderBlock& block)
{
    for (const auto event : output)
    {
        if (event.numBytes < 3)
            continue;

        const auto status = event.data[0] & 0xF0;
        const auto note = (int) event.data[1];
        const auto velocity = (int) event.data[2];

        if (note >= kNotes || (status != 0x80 && status != 0x90))
            continue;

        const auto index = (size_t) note;
        const auto beat = block.ppq + event.samplePosition * block.beatsPerSample;

        if (status == 0x90 && velocity > 0)
        {
            // Struck again while still open: the first note ends here.
            if (takeNoteOpen[index] && beat > takeNoteStart[index])
                append (note, beat);

            takeNoteOpen[index] = true;
            takeNoteStart[index] = beat;
            takeNoteVelocity[index] = velocity;
        }
        else if (takeNoteOpen[index])
        {
            if (beat > takeNoteStart[index])
                append (note, beat);

            takeNoteOpen[index] = false;
        }
    }
}

void TakeRecorder::append (int note, double endBeat)
{
    const auto index = (size_t) note;
    recordedNotes.push_back ({ takeNoteStart[index], endBeat, note, takeNoteVelocity[index] });
    notesRecorded.store (true);
}
