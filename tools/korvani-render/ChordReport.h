#pragma once

#include "processor/ImportOutcome.h"
#include "recognition/MidiChordImport.h"

/** The chords the window's IMPORT MIDI would find in a file, for reading
    on a terminal or by a script: the same reading and recognition, and the
    same sentence the notice line would show. */
namespace ChordReport
{
    struct Report
    {
        juce::String fileName;
        MidiChordImport::Result result;   // what recognition found
        ImportOutcome outcome;            // what applying it would come to, with its message
    };

    /** Reads and analyses the file as the import does. */
    Report importFile (const juce::File& file);

    /** The message, then one line per chord (start and end beat, name,
        root, pitch classes), then the loop length and whether the file was
        cut to its first eight bars. On failure only the message. */
    juce::String formatText (const Report& report);

    /** The same as a JSON object. */
    juce::String formatJson (const Report& report);

    /** A beat written without trailing zeros: 2, 3.5, 0.25. */
    juce::String formatBeat (double beat);
}
