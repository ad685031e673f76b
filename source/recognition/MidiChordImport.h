#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** Chord recognition: turns timed notes into a short chord progression of at
    most eight chords over a loop of 1, 2, 4 or 8 bars, with boundaries on
    half-bar lines.

    A beat is a quarter note and a bar is always four beats, whatever time
    signature the music came with. Everything here is a pure function of its
    input and safe to call from any thread. */
namespace MidiChordImport
{
    /** One timed input note. */
    struct Note
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        int noteNumber = -1;   // 0..127 are valid; anything else is ignored
        int velocity = 0;      // clamped to 0..127 where it is used
    };

    /** One recognised chord, placed on the analysed window. */
    struct Chord
    {
        std::vector<int> notes;   // pitch classes 0..11, ascending, at most six
        int root = -1;            // one of notes
        double startBeat = 0.0;   // from the start of the window, a multiple of 2
        double endBeat = 0.0;     // a multiple of 2

        bool operator== (const Chord& other) const
        {
            return notes == other.notes && root == other.root
                && startBeat == other.startBeat && endBeat == other.endBeat;
        }

        bool operator!= (const Chord& other) const { return ! operator== (other); }
    };

    /** What the analysis found. */
    struct Result
    {
        bool success = false;        // at least one chord was found
        juce::String message;        // why nothing was found (empty on success)
        std::vector<Chord> chords;   // in time order, covering [0, bars * 4) without gaps
        int bars = 4;                // loop length: 1, 2, 4 or 8
        bool truncated = false;      // the music ran past eight bars; only the first eight were used
        double windowStartBeat = 0.0; // where the analysed window (chord beat 0) starts in the notes' own beats
    };

    /** One chord template used to score how chord-like a stretch of music is. */
    struct Shape
    {
        std::uint32_t mask = 0;   // bit n set: pitch class n belongs to the shape
        int size = 0;             // number of intervals in the template (1..6)
    };

    /** The message given when no note can be used. */
    inline constexpr const char* kNoNotesMessage = "There are no notes to work with.";

    /** The chords of a list of notes. Notes that are empty, unplayable (note
        number outside 0..127) or carry a non-finite time are ignored. */
    Result analyseNotes (std::vector<Note> notes);

    /** One chord for the span [startBeat, endBeat) of already placed notes:
        its pitch classes, weighted by length, loudness and (low notes counting
        most) register, and its root, the lowest note that sounds long enough. */
    Chord chordForRange (const std::vector<Note>& notes, double startBeat, double endBeat);

    /** The 324 chord templates: 27 interval sets, each on the twelve roots,
        in table order and, within a set, root 0 to 11. Built once. */
    const std::vector<Shape>& allShapes();
}
