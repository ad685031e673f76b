/*
 * Turns a recorded take into a one-track MIDI file and writes it under a fixed name in a given
 * folder. write() returns an empty File for a take with no notes. Otherwise toBytes() builds the
 * track through buildTrack(), which places each note in ticks counted from originOf(), and
 * serialises it. replaceContents() then puts those bytes on disk. When that fails, the partial
 * file is deleted and an empty File is returned, so a non-empty result means the whole file was
 * written.
 */
#include "processor/recording/TakeMidiFile.h"

#include <algorithm>

namespace TakeMidiFile
{
    namespace
    {
        constexpr int kChannel = 1;

        /** Replaces the file's contents with data; false when any of it did not reach the disk. */
        bool replaceContents (const juce::File& file, const juce::MemoryBlock& data)
        {
            // FileOutputStream appends to an existing file: when the old take
            // cannot be deleted, it is cut back to nothing before writing.
            file.deleteFile();

            {
                juce::FileOutputStream stream (file);

                if (stream.failedToOpen())
                    return false;

                // Rewinding and truncating empties a file that deleteFile() could not remove,
                // since the stream would otherwise append to it.
                if (! stream.setPosition (0) || stream.truncate().failed())
                    return false;

                if (! stream.write (data.getData(), data.getSize()))
                    return false;

                stream.flush();

                if (stream.getStatus().failed())
                    return false;
            }

            // A short write while flushing leaves the status untouched: the size tells.
            return file.getSize() == (juce::int64) data.getSize();
        }
    }

    double originOf (const TakeRecorder::Take& take)
    {
        auto earliest = take.notes.empty() ? 0.0 : take.notes.front().startBeat;

        for (const auto& note : take.notes)
            earliest = std::min (earliest, note.startBeat);

        // With notes starting at 4.0 and 5.5 and an originBeat of 3.0, the origin is 3.0. The
        // first note then lands at one quarter note of ticks.
        return take.hasOrigin ? std::min (take.originBeat, earliest) : earliest;
    }

    juce::MidiMessageSequence buildTrack (const TakeRecorder::Take& take)
    {
        const auto origin = originOf (take);
        const auto toTicks = [origin] (double beat) { return (beat - origin) * kTicksPerQuarterNote; };

        juce::MidiMessageSequence track;

        for (const auto& note : take.notes)
        {
            const auto number = note.noteNumber & 0x7F;
            // Clamped to at least 1, because a note-on with velocity 0 would be read as a
            // note-off.
            const auto velocity = (juce::uint8) juce::jlimit (1, 127, note.velocity);
            track.addEvent (juce::MidiMessage::noteOn (kChannel, number, velocity), toTicks (note.startBeat));
            track.addEvent (juce::MidiMessage::noteOff (kChannel, number, (juce::uint8) 0), toTicks (note.endBeat));
        }

        // Links each note-on to its matching note-off within the sequence.
        track.updateMatchedPairs();
        return track;
    }

    juce::MemoryBlock toBytes (const TakeRecorder::Take& take)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (kTicksPerQuarterNote);
        file.addTrack (buildTrack (take));

        juce::MemoryOutputStream out;
        file.writeTo (out, 1);
        return out.getMemoryBlock();
    }

    juce::File write (const TakeRecorder::Take& take, const juce::File& folder)
    {
        if (take.notes.empty())
            return {};

        const auto file = folder.getChildFile (kFileName);

        if (! replaceContents (file, toBytes (take)))
        {
            // Removes whatever part of the take did reach the disk, so that a failed write leaves
            // no partial file behind.
            file.deleteFile();
            return {};
        }

        return file;
    }
}
