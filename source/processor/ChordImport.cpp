/*
 * Turns a MIDI chord import result into what the processor applies and reports: a check that there
 * is something to apply, the message for a failure or a success, and a CustomChordSet built from
 * the recognised chords.
 */
#include "processor/ChordImport.h"

#include <algorithm>

namespace ChordImport
{
    bool canApply (const MidiChordImport::Result& result)
    {
        return result.success && ! result.chords.empty();
    }

    ImportOutcome failureOutcome (const MidiChordImport::Result& result, const juce::String& sourceName)
    {
        ImportOutcome outcome;

        // The importer's no-notes message is replaced by one naming the source, and an empty
        // message by a generic one; any other message passes through unchanged.
        if (result.message == MidiChordImport::kNoNotesMessage)
            outcome.message = "There are no notes in " + sourceName + ".";
        else if (result.message.isEmpty())
            outcome.message = "Couldn't find any chords in " + sourceName + ".";
        else
            outcome.message = result.message;

        return outcome;
    }

    ImportOutcome successOutcome (int chordsApplied, int bars, bool truncated, const juce::String& sourceName)
    {
        ImportOutcome outcome;
        outcome.success = true;
        outcome.chordsApplied = chordsApplied;
        outcome.bars = bars;
        outcome.truncated = truncated;
        // e.g. 1 chord over 2 bars from a.mid reads: Imported 1 chord over 2 bars from a.mid.
        outcome.message = "Imported " + juce::String (chordsApplied) + (chordsApplied == 1 ? " chord" : " chords")
                        + " over " + juce::String (bars) + (bars == 1 ? " bar" : " bars")
                        + " from " + sourceName
                        + (truncated ? " (used its first 8 bars)" : "");
        return outcome;
    }

    CustomChordSet chordSetFromResult (const MidiChordImport::Result& result)
    {
        CustomChordSet set;
        // Chords beyond kMaxChords are dropped, and one duration is pushed per kept chord,
        // matching the one-per-chord length that the state reader and writer check.
        const auto count = std::min ((int) result.chords.size(), CustomChordSet::kMaxChords);

        for (int slot = 0; slot < count; ++slot)
        {
            const auto& chord = result.chords[(size_t) slot];
            set.customChordNotes[(size_t) slot] = chord.notes;
            set.customChordRoots[(size_t) slot] = chord.root;
            set.durationsBeats.push_back (chord.endBeat - chord.startBeat);
        }

        set.customChordCount = count;
        set.rotationOffset = 0;
        set.rememberedKeyScale.clear();   // recognised chords carry no key
        set.rememberedKeyTonic = -1;
        set.timingDragged = true;
        return set;
    }
}
