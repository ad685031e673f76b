/*
 * Reads a standard MIDI file into a MelodyFile. The bytes are read up to a size limit, checked by
 * MidiFileNotes, then parsed by JUCE's MidiFile. The channel messages of all tracks are collected
 * with their tick, track and index, sorted into one playing order, and converted to beats by
 * dividing by the file's ticks per quarter note. The earliest tempo and time signature meta events
 * in any track set the melody's tempo and signature, and other meta and system messages are
 * dropped. The file overload only reads the bytes and hands them to the memory overload.
 */
#include "korvani-render/MelodyFile.h"

#include "recognition/MidiFileNotes.h"
#include "untrusted/BoundedFileRead.h"

#include <algorithm>

namespace
{
    bool isChannelMessage (const juce::MidiMessage& message)
    {
        // Status bytes 0x80 to 0xEF are channel messages; 0xF0 and above (system messages, and the
        // meta events JUCE stores as 0xFF) are left out, and an empty message counts as status 0,
        // so it is dropped too.
        const auto status = message.getRawDataSize() > 0 ? message.getRawData()[0] : 0;
        return status >= 0x80 && status < 0xF0;
    }

    // Track and index settle ties at the same tick, so the sort gives one fixed order; message
    // points into the local MidiFile, which outlives the vector.
    struct TimedEvent
    {
        double tick = 0.0;
        bool isNoteOff = false;
        int track = 0;
        int index = 0;
        const juce::MidiMessage* message = nullptr;
    };
}

bool MelodyFile::read (const juce::File& file, MelodyFile& melody, juce::String& error)
{
    // A pipe is read like a file; a device stops at the limit.
    juce::MemoryBlock contents;
    const auto outcome = BoundedFileRead::read (file, MidiFileNotes::kMaxFileBytes, contents,
                                                BoundedFileRead::Accept::anyReadable);

    if (outcome == BoundedFileRead::Outcome::read)
        return read (contents.getData(), contents.getSize(), file.getFileName(), melody, error);

    // Too large gets its own wording naming only the file; any other outcome uses
    // BoundedFileRead's description with the full path.
    error = outcome == BoundedFileRead::Outcome::tooLarge
          ? file.getFileName() + " is too large to import."
          : BoundedFileRead::describe (outcome, file.getFullPathName(), MidiFileNotes::kMaxFileBytes);
    return false;
}

bool MelodyFile::read (const void* data, size_t numBytes, const juce::String& sourceName,
                       MelodyFile& melody, juce::String& error)
{
    // The chord import's reader checks the file's structure and its size
    // before JUCE parses it, and words the reasons for refusing it.
    if (const auto check = MidiFileNotes::fromData (data, numBytes, sourceName); ! check.wasRead)
    {
        error = check.failure.message;
        return false;
    }

    // The stream does not copy the data, so the caller's bytes must stay valid until the parse
    // ends.
    juce::MemoryInputStream stream (data, numBytes, false);
    juce::MidiFile file;

    if (! file.readFrom (stream, false))
    {
        error = sourceName + " doesn't look like a MIDI file.";
        return false;
    }

    // For example, at 480 ticks per quarter note an event at tick 1200 lands on beat 2.5.
    const auto ticksPerQuarterNote = (double) file.getTimeFormat();
    // Reset so that a reused MelodyFile keeps no events, counts or signature from before.
    melody = {};

    std::vector<TimedEvent> timed;
    double firstTempoTick = -1.0, firstSignatureTick = -1.0;

    for (int track = 0; track < file.getNumTracks(); ++track)
    {
        const auto& sequence = *file.getTrack (track);

        for (int i = 0; i < sequence.getNumEvents(); ++i)
        {
            const auto& message = sequence.getEventPointer (i)->message;
            const auto tick = message.getTimeStamp();

            if (message.isTempoMetaEvent())
            {
                // The earliest tempo wins whatever its track; at equal ticks the first one met
                // (the lowest track) stays, because the test is strict.
                if (firstTempoTick < 0.0 || tick < firstTempoTick)
                {
                    firstTempoTick = tick;
                    const auto secondsPerBeat = message.getTempoSecondsPerQuarterNote();
                    // For example, 0.5 seconds per quarter note gives 120 beats per minute; a
                    // tempo that is not positive gives 0, as if there were none.
                    melody.firstTempo = secondsPerBeat > 0.0 ? 60.0 / secondsPerBeat : 0.0;
                }
            }
            else if (message.isTimeSignatureMetaEvent())
            {
                if (firstSignatureTick < 0.0 || tick < firstSignatureTick)
                {
                    firstSignatureTick = tick;
                    message.getTimeSignatureInfo (melody.timeSignatureNumerator, melody.timeSignatureDenominator);
                }
            }
            else if (isChannelMessage (message))
            {
                // isNoteOff (true) treats a note-on with velocity 0 as a note-off, so it sorts
                // with the note-offs.
                timed.push_back ({ tick, message.isNoteOff (true), track, i, &message });
            }
        }
    }

    // Tracks merge by time; at one instant note-offs go first, as a DAW
    // plays them, so a note that ends where the same key starts again is
    // heard twice rather than swallowed.
    std::sort (timed.begin(), timed.end(), [] (const TimedEvent& a, const TimedEvent& b)
    {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.isNoteOff != b.isNoteOff)
            return a.isNoteOff;
        if (a.track != b.track)
            return a.track < b.track;
        // Among events of the same kind at one tick, lower tracks come first and each track keeps
        // its own order.
        return a.index < b.index;
    });

    melody.events.reserve (timed.size());

    for (const auto& event : timed)
    {
        melody.events.push_back ({ event.tick / ticksPerQuarterNote, *event.message });

        // isNoteOn (false) leaves out velocity-0 note-ons, so only sounding notes are counted.
        if (event.message->isNoteOn (false))
            ++melody.noteCount;
    }

    // The beat of the last event, whatever kind it is; 0 when the file has no channel messages.
    melody.endBeat = melody.events.empty() ? 0.0 : melody.events.back().beat;
    return true;
}
