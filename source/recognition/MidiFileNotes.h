#pragma once

#include "recognition/MidiChordImport.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** Reading the notes of a standard MIDI file for chord recognition.

    Every track is read, in track order. A note-on (velocity above 0) ends at
    the next note-on or note-off of the same key on the same channel, or lasts
    one beat when nothing follows it. Times are in beats (quarter notes) from
    the start of the file. Notes on channel 10 (drums) are used only when the
    file has no note on any other channel.

    A MIDI file is outside input: files that are damaged, cut short or built to
    do harm are refused with a message, never read past their end, and the
    work done on them is bounded (see the limits below). */
namespace MidiFileNotes
{
    /** Largest file read: MIDI files are small, and anything this big is not
        worth holding in memory several times over. Larger files, and files
        with more than kMaxEvents events, are refused as "... is too large to
        import." */
    inline constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    /** Largest number of MIDI events (of any kind) in a file. The parser keeps
        every event in memory, so this bounds both memory and time: this many
        take about 70 MB and a tenth of a second. */
    inline constexpr int kMaxEvents = 500000;

    /** At most this many notes are analysed: of the notes that sound (a note
        that ends where it starts adds nothing), the earliest, from every
        track alike. */
    inline constexpr int kMaxNotes = 100000;

    /** The notes of a file, or why it could not be read. */
    struct Reading
    {
        bool wasRead = false;                        // the file was a readable MIDI file
        std::vector<MidiChordImport::Note> notes;    // its notes (possibly none) when it was read
        MidiChordImport::Result failure;             // success false with the message when it was not
    };

    /** Reads a MIDI file from disk. The file's name (with its extension) names
        it in the messages. */
    Reading fromFile (const juce::File& file);

    /** Reads a MIDI file already in memory; sourceName names it in the messages. */
    Reading fromData (const void* data, size_t numBytes, const juce::String& sourceName);

    /** Reads a file and recognises its chords: the recognition result, or the
        failure that stopped the reading. Ready for applyImportedChords. */
    MidiChordImport::Result analyseFile (const juce::File& file);

    /** The same for a file already in memory. */
    MidiChordImport::Result analyseData (const void* data, size_t numBytes, const juce::String& sourceName);
}
