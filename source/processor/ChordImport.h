#pragma once

#include "model/CustomChordSet.h"
#include "processor/ImportOutcome.h"
#include "recognition/MidiChordImport.h"

/** Turning a chord recognition result into the custom chord set, and the
    sentences that report it. Pure functions; any thread. */
namespace ChordImport
{
    /** How learned chords are named in the messages. */
    inline constexpr const char* kLearnSourceName = "your playing";

    /** Shown when LEARN starts listening. */
    inline constexpr const char* kListeningMessage =
        "Listening - play your chords, or let a MIDI clip on this channel play in your DAW...";

    /** The result has chords to apply. */
    bool canApply (const MidiChordImport::Result& result);

    /** The outcome of a result that cannot be applied, naming the source. */
    ImportOutcome failureOutcome (const MidiChordImport::Result& result, const juce::String& sourceName);

    /** The outcome of applied chords, naming the source. */
    ImportOutcome successOutcome (int chordsApplied, int bars, bool truncated, const juce::String& sourceName);

    /** The custom chord set holding the result's chords (at most eight) with
        their lengths as the user's own timing, no key and no rotation. */
    CustomChordSet chordSetFromResult (const MidiChordImport::Result& result);
}
