/*
 * Records the notes the plug-in sends out, one take at a time. processBlock on the audio thread
 * follows each pitch's open note and turns every finished note, and the take's origin, into a
 * Message tagged with the take number. It pushes each Message into the queue. drain(), called by
 * start() and by the readers on the message thread, moves the messages of the current take into
 * recordedNotes under takeLock. takeState packs the take number above bit 0 and the recording flag
 * in bit 0. A take number that processBlock has not seen before resets all audio-thread tracking
 * before anything of the new take is recorded.
 */
#include "processor/recording/TakeRecorder.h"

namespace
{
    // A playhead this far behind the last block's start has jumped back (a loop restart).
    constexpr double kJumpBackToleranceBeats = 0.001;
}

TakeRecorder::TakeRecorder()
{
    // Reserved once; clear() in start() keeps this capacity, so ordinary takes grow the list
    // without reallocating.
    recordedNotes.reserve (kReservedNotes);
    forgetTracking();
}

void TakeRecorder::start()
{
    const juce::ScopedLock lock (takeLock);
    drain(); // what is still queued belongs to the last take
    recordedNotes.clear(); // keeps the reserved room
    takeStartPpq = 0.0;
    takeStarted = false;
    // Raises the take number and sets the recording bit in one store: 5 (take 2, recording) or 4
    // (take 2, off) becomes 7 (take 3, recording), so messages still in flight for take 2 are
    // dropped by later drains.
    takeState.store ((((takeState.load() >> 1) + 1) << 1) | 1);
}

void TakeRecorder::stop()
{
    // Clears only the recording bit; the take number stays, so the take's notes remain readable
    // and hasNotes() still matches it.
    takeState.fetch_and (~1);
}

void TakeRecorder::drain() const
{
    const juce::ScopedLock lock (takeLock);
    // juce::CriticalSection is re-entrant, so start() and the readers call this while already
    // holding takeLock.
    const auto current = takeState.load() >> 1;

    finished.drain ([&] (const Message& message)
    {
        if (message.take != current)
            return; // an earlier take's

        if (message.isOrigin)
        {
            takeStartPpq = message.note.startBeat;
            takeStarted = true;
        }
        else
        {
            recordedNotes.push_back (message.note);
        }
    });
}

std::vector<TakeRecorder::RecordedNote> TakeRecorder::getRecordedNotes() const
{
    const juce::ScopedLock lock (takeLock);
    drain();
    return recordedNotes;
}

TakeRecorder::Take TakeRecorder::getTake() const
{
    const juce::ScopedLock lock (takeLock);
    drain();
    return { recordedNotes, takeStartPpq, takeStarted };
}

//==============================================================================
void TakeRecorder::processBlock (const juce::MidiBuffer& output, const RecorderBlock& block)
{
    // One read gives the take and its switch: a take switched on after it
    // starts, reset and all, in the next block.
    const auto state = takeState.load();
    const auto shouldRecord = (state & 1) != 0;

    // A new take number means start() ran: the open notes, last-block positions and origin flag of
    // the earlier take are forgotten before anything of the new take is tracked.
    if ((state >> 1) != trackedTake)
    {
        forgetTracking();
        trackedTake = state >> 1;
    }

    // Without a host position nothing is tracked, so the origin comes from the first block that
    // has one, even a block where the host is stopped.
    if (! shouldRecord || ! block.hasPosition)
        return;

    if (! originSent)
    {
        Message origin;
        origin.take = trackedTake;
        origin.isOrigin = true;
        origin.note.startBeat = block.ppq;
        send (origin);
        originSent = true;
    }

    if (block.playing)
    {
        // Last block started at 16.0 and this one at 0.0: the playhead jumped back, so the take
        // ends and this block's notes are not captured.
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
        // Only the block that reports the stop ends the take; other stopped blocks still capture
        // notes but clear hasLastBlock, so a later finishTake closes no held notes.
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
    originSent = false;
}

void TakeRecorder::forgetOpenNotes() noexcept
{
    takeNoteOpen.fill (false);
    takeNoteStart.fill (0.0);
    takeNoteVelocity.fill (kDefaultVelocity);
}

void TakeRecorder::finishTake() noexcept
{
    // Notes still held end with the last block the host played through.
    if (hasLastBlock)
        for (int note = 0; note < kNotes; ++note)
            if (takeNoteOpen[(size_t) note] && takeBlockEndPpq - takeNoteStart[(size_t) note] > kMinClosedNoteBeats)
                append (note, takeBlockEndPpq);

    // Every pitch is closed, whether its note was sent or was too short.
    forgetOpenNotes();
    hasLastBlock = false;

    // Switches off this take only: one started meanwhile records on.
    auto recordingThisTake = (trackedTake << 1) | 1;
    // If takeState no longer holds this take's number with the bit set, because start() or stop()
    // ran meanwhile, the exchange fails and takeState is left as it is.
    takeState.compare_exchange_strong (recordingThisTake, trackedTake << 1);
}

void TakeRecorder::captureNotes (const juce::MidiBuffer& output, const RecorderBlock& block) noexcept
{
    for (const auto event : output)
    {
        // Only three-byte note-ons and note-offs on any channel are followed.
        if (event.numBytes < 3)
            continue;

        const auto status = event.data[0] & 0xF0;
        const auto note = (int) event.data[1];
        const auto velocity = (int) event.data[2];

        if (note >= kNotes || (status != 0x80 && status != 0x90))
            continue;

        const auto index = (size_t) note;
        // Event beat is the block start plus its sample offset in beats; e.g. ppq 8, sample 480
        // and 1/24000 beats per sample give 8.02.
        const auto beat = block.ppq + event.samplePosition * block.beatsPerSample;

        // A note-on with velocity 0 falls to the note-off branch.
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
            // A note ending at the beat it started is dropped, but the pitch still closes.
            if (beat > takeNoteStart[index])
                append (note, beat);

            takeNoteOpen[index] = false;
        }
    }
}

void TakeRecorder::append (int note, double endBeat) noexcept
{
    const auto index = (size_t) note;
    Message message;
    message.take = trackedTake;
    message.note = { takeNoteStart[index], endBeat, note, takeNoteVelocity[index] };
    send (message);
    // hasNotes() compares this with the current take number, so it turns true as soon as a note is
    // sent, before any drain.
    takeWithNotes.store (trackedTake);
}

void TakeRecorder::send (const Message& message) noexcept
{
    // A full queue drops the message and counts it; the audio thread never waits for room.
    if (! finished.push (message))
        lostNotes.fetch_add (1);
}
