/*
 * Builds test input for the MIDI chord import tests in three ways: as lists of held notes, as MIDI
 * files written by juce::MidiFile from note lists, or as raw byte vectors assembled chunk by
 * chunk. The byte builders are meant to be composed: header() and chunk() are joined with
 * concat(), and singleTrackFile() joins them for the common single-track case. Chords are built
 * the same way, and describe() and sameNotes() compare and print note lists when a test fails.
 */
#pragma once

#include "recognition/MidiChordImport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

/** Small builders for the recognition tests: held notes for the analysis, and
    MIDI files written by JUCE or assembled byte by byte. */
namespace MidiFixtures
{
    using Bytes = std::vector<std::uint8_t>;
    using MidiChordImport::Note;

    /** Notes held together from start to end. */
    inline std::vector<Note> held (std::initializer_list<int> noteNumbers, double start, double end, int velocity = 100)
    {
        std::vector<Note> notes;
        // Every note gets the same start, end and velocity, so held({60, 64, 67}, 0, 4) gives
        // three notes that overlap exactly.
        for (const auto n : noteNumbers)
            notes.push_back ({ start, end, n, velocity });
        return notes;
    }

    inline void append (std::vector<Note>& notes, const std::vector<Note>& more)
    {
        notes.insert (notes.end(), more.begin(), more.end());
    }

    //==============================================================================
    /** One note of a MIDI track, in ticks; a negative end writes no note-off. */
    struct TrackNote
    {
        int channel = 1;
        int noteNumber = 60;
        double startTick = 0.0;
        // Because the default end is negative, a default-built note gets a note-on but no
        // note-off.
        double endTick = -1.0;
        int velocity = 100;
    };

    inline juce::MidiMessageSequence trackOf (const std::vector<TrackNote>& notes)
    {
        juce::MidiMessageSequence track;

        for (const auto& n : notes)
        {
            track.addEvent (juce::MidiMessage::noteOn (n.channel, n.noteNumber, (juce::uint8) n.velocity), n.startTick);

            // An end of 0.0 still writes a note-off; only a negative end leaves the note open.
            if (n.endTick >= 0.0)
                track.addEvent (juce::MidiMessage::noteOff (n.channel, n.noteNumber), n.endTick);
        }

        return track;
    }

    /** A file written by juce::MidiFile (type 1 unless told otherwise). */
    inline juce::MemoryBlock midiFile (const std::vector<juce::MidiMessageSequence>& tracks,
                                       int ticksPerQuarterNote = 480, int fileType = 1)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarterNote);

        for (const auto& track : tracks)
            file.addTrack (track);

        juce::MemoryOutputStream out;
        // The fileType argument is passed straight to writeTo, so a test can ask JUCE for a type 0
        // file.
        file.writeTo (out, fileType);
        return out.getMemoryBlock();
    }

    inline Bytes toBytes (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    //==============================================================================
    inline void appendBigEndian (Bytes& bytes, std::uint32_t value, int numBytes)
    {
        // Bytes are written from most to least significant, and anything above numBytes is
        // dropped: 480 with two bytes gives 0x01, 0xE0.
        for (int shift = (numBytes - 1) * 8; shift >= 0; shift -= 8)
            bytes.push_back ((std::uint8_t) ((value >> shift) & 0xff));
    }

    inline void appendId (Bytes& bytes, const char* id)
    {
        // Exactly four characters are read, so id must have at least four.
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((std::uint8_t) id[i]);
    }

    /** "MThd", length 6, type, track count, division. */
    inline Bytes header (std::uint32_t fileType, std::uint32_t numTracks, std::uint32_t division)
    {
        // The result is always 14 bytes: a 4-byte id, a 4-byte length of 6, and three 2-byte
        // fields.
        Bytes bytes;
        appendId (bytes, "MThd");
        appendBigEndian (bytes, 6, 4);
        appendBigEndian (bytes, fileType, 2);
        appendBigEndian (bytes, numTracks, 2);
        appendBigEndian (bytes, division, 2);
        return bytes;
    }

    /** A chunk whose length field says declaredLength (the body's size when negative). */
    inline Bytes chunk (const char* id, const Bytes& body, long long declaredLength = -1)
    {
        Bytes bytes;
        appendId (bytes, id);
        // A declared length that disagrees with the body lets tests write truncated or overlong
        // chunks. Values above 32 bits are cut down by the cast.
        appendBigEndian (bytes, (std::uint32_t) (declaredLength < 0 ? (long long) body.size() : declaredLength), 4);
        bytes.insert (bytes.end(), body.begin(), body.end());
        return bytes;
    }

    inline Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes bytes;
        for (const auto& part : parts)
            bytes.insert (bytes.end(), part.begin(), part.end());
        return bytes;
    }

    /** A type 1 file of 480 ticks a beat with one track holding the given event bytes. */
    inline Bytes singleTrackFile (const Bytes& trackEvents)
    {
        // Only the track bytes given are written, with no end-of-track event added, so the caller
        // supplies delta times and any end-of-track.
        return concat ({ header (1, 1, 480), chunk ("MTrk", trackEvents) });
    }

    //==============================================================================
    using MidiChordImport::Chord;

    inline Chord chord (std::vector<int> notes, int root, double start, double end)
    {
        Chord c;
        c.notes = std::move (notes);
        c.root = root;
        c.startBeat = start;
        c.endBeat = end;
        return c;
    }

    /** Readable lists for failure messages. */
    inline std::string describe (const std::vector<Note>& notes)
    {
        std::string text;
        for (const auto& n : notes)
            text += "[" + std::to_string (n.startBeat) + ", " + std::to_string (n.endBeat) + ") note "
                  + std::to_string (n.noteNumber) + " vel " + std::to_string (n.velocity) + "\n";
        return text;
    }

    inline bool sameNotes (const std::vector<Note>& a, const std::vector<Note>& b)
    {
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const Note& x, const Note& y)
        {
            // Fields are compared with exact equality and in list order, so the same notes in a
            // different order do not match, and neither do lists of different lengths.
            return x.startBeat == y.startBeat && x.endBeat == y.endBeat
                && x.noteNumber == y.noteNumber && x.velocity == y.velocity;
        });
    }
}
