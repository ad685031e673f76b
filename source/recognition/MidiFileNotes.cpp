#include "recognition/MidiFileNotes.h"

#include "untrusted/BoundedFileRead.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

/*  Why the file is checked before juce::MidiFile sees it.

    juce::MidiFile::readFrom (JUCE 7.0.5) never reads outside its buffer: every
    header field, chunk length, variable-length number and message is checked
    against the bytes left, a running-status byte with no status before it
    ends the track, and a meta or sysex length larger than the data is clipped.
    A negative track count reads no track, and the chunks must add up to the
    file exactly. What it does not bound is the cost:
    - it accepts files of up to 200 MB and keeps every event as its own heap
      object of about 120 bytes, and a file can pack an event into two bytes:
      gigabytes for a big, dense file;
    - with matching note-offs requested it runs
      MidiMessageSequence::updateMatchedPairs, which scans forward from every
      note-on and inserts into the middle of the list. One track of 80,000
      repeated note-ons with no note-off already takes about a second, and the
      time grows with the square of the count.
    So the file size is capped, the chunks are walked here exactly as JUCE
    walks them (same header rules, same per-event parsing) to count the events
    before anything is stored, and note-offs are matched below in one pass by
    the rule updateMatchedPairs uses. */

namespace MidiFileNotes
{
    namespace
    {
        using juce::uint8;
        using juce::uint16;
        using juce::uint32;

        using MidiChordImport::Note;

        constexpr int kDrumChannel = 10;
        constexpr double kUnendedNoteBeats = 1.0;

        Reading failedReading (const juce::String& message)
        {
            Reading reading;
            reading.failure.message = message;
            return reading;
        }

        Reading couldNotOpen (const juce::String& name)
        {
            return failedReading ("Couldn't open " + name + ".");
        }

        Reading notAMidiFile (const juce::String& name)
        {
            return failedReading (name + " doesn't look like a MIDI file.");
        }

        Reading tooLargeToImport (const juce::String& name)
        {
            return failedReading (name + " is too large to import.");
        }

        bool sounds (const Note& note)
        {
            return note.endBeat > note.startBeat;
        }

        /** Keeps at most kMaxNotes notes: those that sound, the earliest first,
            whichever tracks they come from. */
        void limitNoteCount (std::vector<Note>& notes)
        {
            if (notes.size() <= (size_t) kMaxNotes)
                return;

            notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const Note& n) { return ! sounds (n); }),
                         notes.end());

            if (notes.size() <= (size_t) kMaxNotes)
                return;

            std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
            {
                return a.startBeat < b.startBeat;
            });
            notes.resize ((size_t) kMaxNotes);
        }

        Reading usesSmpteTime()
        {
            return failedReading ("That MIDI file uses SMPTE timing, which Korvani can't read. "
                                  "Export it again with normal (bars and beats) timing.");
        }

        //==============================================================================
        /** Big-endian reads that never go past the end of the data. */
        struct ByteReader
        {
            const uint8* data = nullptr;
            size_t remaining = 0;

            bool read (uint32& value)
            {
                if (remaining < 4)
                    return false;

                value = juce::ByteOrder::bigEndianInt (data);
                advance (4);
                return true;
            }

            bool read (uint16& value)
            {
                if (remaining < 2)
                    return false;

                value = juce::ByteOrder::bigEndianShort (data);
                advance (2);
                return true;
            }

            void advance (size_t numBytes)
            {
                data += numBytes;
                remaining -= numBytes;
            }
        };

        uint32 chunkId (const char* name)  { return juce::ByteOrder::bigEndianInt (name); }

        /** The number of events juce::MidiFile would make of one track chunk,
            counting no further than just past the limit. */
        int countTrackEvents (const uint8* data, int size, int limit)
        {
            auto count = 0;
            uint8 lastStatusByte = 0;

            while (size > 0)
            {
                const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);

                if (! delay.isValid())
                    break;

                data += delay.bytesUsed;
                size -= delay.bytesUsed;

                if (size <= 0)
                    break;

                auto messageSize = 0;
                const juce::MidiMessage message (data, size, messageSize, lastStatusByte, 0.0);

                if (messageSize <= 0)
                    break;

                data += messageSize;
                size -= messageSize;

                if (++count > limit)
                    break;

                const auto firstByte = *message.getRawData();

                if ((firstByte & 0xf0) != 0xf0)
                    lastStatusByte = firstByte;
            }

            return count;
        }

        enum class Structure
        {
            readable,
            malformed,
            tooBig
        };

        /** Walks the header and chunks with the rules juce::MidiFile::readFrom
            applies, counting the events its tracks hold. */
        Structure checkStructure (const uint8* data, size_t numBytes)
        {
            ByteReader reader { data, numBytes };

            uint32 chunkType = 0;

            if (! reader.read (chunkType))
                return Structure::malformed;

            if (chunkType != chunkId ("MThd"))
            {
                // A RIFF-wrapped file: the header follows within a few words.
                if (chunkType != chunkId ("RIFF"))
                    return Structure::malformed;

                auto foundHeader = false;

                for (int word = 0; word < 8 && ! foundHeader; ++word)
                {
                    if (! reader.read (chunkType))
                        return Structure::malformed;

                    foundHeader = chunkType == chunkId ("MThd");
                }

                if (! foundHeader)
                    return Structure::malformed;
            }

            uint32 headerLength = 0;
            uint16 fileType = 0, numTracks = 0, timeFormat = 0;

            if (! reader.read (headerLength) || headerLength > reader.remaining)
                return Structure::malformed;

            if (! reader.read (fileType) || fileType > 2)
                return Structure::malformed;

            if (! reader.read (numTracks) || (fileType == 0 && numTracks != 1))
                return Structure::malformed;

            if (! reader.read (timeFormat))
                return Structure::malformed;

            // The track count is taken as a signed 16-bit number, as JUCE does:
            // 0x8000 and above read no track at all.
            const auto tracksToRead = static_cast<short> (numTracks);
            auto events = 0;

            for (int track = 0; track < tracksToRead; ++track)
            {
                uint32 length = 0;

                if (! reader.read (chunkType) || ! reader.read (length) || length > reader.remaining)
                    return Structure::malformed;

                if (chunkType == chunkId ("MTrk"))
                {
                    events += countTrackEvents (reader.data, (int) length, kMaxEvents - events);

                    if (events > kMaxEvents)
                        return Structure::tooBig;
                }

                reader.advance (length);
            }

            return reader.remaining == 0 ? Structure::readable : Structure::malformed;
        }

        //==============================================================================
        /** Appends the notes of one track. A note-on ends at the next note-on or
            note-off (including a note-on of velocity 0) of the same key on the
            same channel, found by walking the track backwards once. */
        void collectTrackNotes (const juce::MidiMessageSequence& track, double ticksPerQuarterNote,
                                std::vector<Note>& notes, std::vector<Note>& drumNotes)
        {
            const auto numEvents = track.getNumEvents();

            constexpr size_t numKeys = 16 * 256;   // note numbers read from a damaged file can reach 255
            std::array<double, numKeys> nextKeyTick {};
            std::array<bool, numKeys> keySeenLater {};
            std::vector<double> endTicks ((size_t) numEvents, -1.0);

            const auto keyOf = [] (const juce::MidiMessage& message)
            {
                return (size_t) (message.getChannel() - 1) * 256 + (size_t) message.getNoteNumber();
            };

            for (auto i = numEvents; --i >= 0;)
            {
                const auto& message = track.getEventPointer (i)->message;

                if (! message.isNoteOnOrOff())
                    continue;

                const auto key = keyOf (message);

                if (message.isNoteOn() && keySeenLater[key])
                    endTicks[(size_t) i] = nextKeyTick[key];

                nextKeyTick[key] = message.getTimeStamp();
                keySeenLater[key] = true;
            }

            for (int i = 0; i < numEvents; ++i)
            {
                const auto& message = track.getEventPointer (i)->message;

                if (! message.isNoteOn())
                    continue;

                auto& list = message.getChannel() == kDrumChannel ? drumNotes : notes;

                Note note;
                note.startBeat = message.getTimeStamp() / ticksPerQuarterNote;
                note.endBeat = endTicks[(size_t) i] >= 0.0 ? endTicks[(size_t) i] / ticksPerQuarterNote
                                                           : note.startBeat + kUnendedNoteBeats;
                note.noteNumber = message.getNoteNumber();
                note.velocity = message.getVelocity();
                list.push_back (note);
            }
        }
    }

    //==============================================================================
    Reading fromData (const void* data, size_t numBytes, const juce::String& sourceName)
    {
        if (data == nullptr)
            numBytes = 0;

        if (numBytes > kMaxFileBytes)
            return tooLargeToImport (sourceName);

        switch (checkStructure (static_cast<const uint8*> (data), numBytes))
        {
            case Structure::readable:  break;
            case Structure::malformed: return notAMidiFile (sourceName);
            case Structure::tooBig:    return tooLargeToImport (sourceName);
        }

        juce::MemoryInputStream stream (data, numBytes, false);
        juce::MidiFile file;

        // Note-offs are matched below, in linear time.
        if (! file.readFrom (stream, false))
            return notAMidiFile (sourceName);

        const auto ticksPerQuarterNote = (double) file.getTimeFormat();

        if (ticksPerQuarterNote <= 0.0)
            return usesSmpteTime();

        Reading reading;
        reading.wasRead = true;

        std::vector<Note> drumNotes;

        for (int track = 0; track < file.getNumTracks(); ++track)
            collectTrackNotes (*file.getTrack (track), ticksPerQuarterNote, reading.notes, drumNotes);

        // Drum notes only when there is nothing else: a drum part has no harmony.
        if (reading.notes.empty())
            reading.notes = std::move (drumNotes);

        limitNoteCount (reading.notes);

        return reading;
    }

    Reading fromFile (const juce::File& file)
    {
        const auto name = file.getFileName();

        // A pipe is read like a file; a device stops at the limit.
        juce::MemoryBlock contents;
        switch (BoundedFileRead::read (file, kMaxFileBytes, contents, BoundedFileRead::Accept::anyReadable))
        {
            case BoundedFileRead::Outcome::read:     return fromData (contents.getData(), contents.getSize(), name);
            case BoundedFileRead::Outcome::tooLarge: return tooLargeToImport (name);
            case BoundedFileRead::Outcome::missing:
            case BoundedFileRead::Outcome::folder:
            case BoundedFileRead::Outcome::notRegular:
            case BoundedFileRead::Outcome::cannotOpen:
                break;
        }
        return couldNotOpen (name);
    }

    MidiChordImport::Result analyseFile (const juce::File& file)
    {
        auto reading = fromFile (file);

        if (! reading.wasRead)
            return reading.failure;

        return MidiChordImport::analyseNotes (std::move (reading.notes));
    }

    MidiChordImport::Result analyseData (const void* data, size_t numBytes, const juce::String& sourceName)
    {
        auto reading = fromData (data, numBytes, sourceName);

        if (! reading.wasRead)
            return reading.failure;

        return MidiChordImport::analyseNotes (std::move (reading.notes));
    }
}
