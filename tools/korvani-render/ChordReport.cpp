/*
 * Reports the chords a MIDI file holds, the way the import would find them. importFile analyses
 * the file and builds the outcome that applying the chords would give, with its message.
 * formatText and formatJson write the same report, and on success list at most
 * CustomChordSet::kMaxChords chords.
 */
#include "korvani-render/ChordReport.h"

#include "korvani-render/ChordJson.h"
#include "korvani-render/ChordNames.h"
#include "model/CustomChordSet.h"
#include "processor/ChordImport.h"
#include "recognition/MidiFileNotes.h"

namespace ChordReport
{
    namespace
    {
        juce::String pitchClassList (const std::vector<int>& pitchClasses, const juce::String& separator)
        {
            juce::StringArray numbers;
            for (const auto pc : pitchClasses)
                numbers.add (juce::String (pc));
            return numbers.joinIntoString (separator);
        }

        juce::String noteNames (const std::vector<int>& pitchClasses)
        {
            juce::StringArray names;
            for (const auto pc : pitchClasses)
                names.add (ChordNames::pitchClassName (pc));
            return names.joinIntoString (" ");
        }

        juce::String barsText (int bars)
        {
            return juce::String (bars) + (bars == 1 ? " bar" : " bars");
        }
    }

    Report importFile (const juce::File& file)
    {
        Report report;
        report.fileName = file.getFileName();
        report.result = MidiFileNotes::analyseFile (file);

        // The outcome applyImportedChords gives, without a processor to apply it to.
        if (ChordImport::canApply (report.result))
        {
            // The count comes from actually building the chord set, so the message's count matches
            // what applying would set.
            const auto applied = ChordImport::chordSetFromResult (report.result).customChordCount;
            report.outcome = ChordImport::successOutcome (applied, report.result.bars, report.result.truncated,
                                                          report.fileName);
        }
        else
        {
            report.outcome = ChordImport::failureOutcome (report.result, report.fileName);
        }

        return report;
    }

    juce::String formatBeat (double beat)
    {
        // Three decimals, then trailing zeros and the point are trimmed: 3.500 becomes "3.5" and
        // 2.000 becomes "2". A tiny negative such as -0.0001 becomes "-0", which is shown as "0".
        auto text = juce::String (beat, 3);

        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text == "-0" ? juce::String ("0") : text;
    }

    juce::String formatText (const Report& report)
    {
        juce::String text;
        // On failure the message stands alone; on success a newline follows it, and the header
        // adds a blank line.
        text << report.outcome.message << (report.outcome.success ? "\n" : "");

        if (! report.outcome.success)
            return text;

        // The same cap as the JSON, so both list only the chords the chord set can hold.
        const auto count = juce::jmin ((int) report.result.chords.size(), CustomChordSet::kMaxChords);
        text << "\n  start    end  chord       root  pitch classes\n";

        for (int i = 0; i < count; ++i)
        {
            const auto& chord = report.result.chords[(size_t) i];
            // Beats are right-aligned to 7 characters, the name padded to 10 and the root to 4;
            // longer names push the later columns right.
            text << formatBeat (chord.startBeat).paddedLeft (' ', 7)
                 << formatBeat (chord.endBeat).paddedLeft (' ', 7) << "  "
                 << ChordNames::chordName (chord.notes, chord.root).paddedRight (' ', 10) << "  "
                 << (chord.root >= 0 ? ChordNames::pitchClassName (chord.root) : juce::String ("-")).paddedRight (' ', 4) << "  "
                 << pitchClassList (chord.notes, " ") << " (" << noteNames (chord.notes) << ")\n";
        }

        // Loop length and truncation come from the outcome, not from the recognition result
        // directly.
        text << "\nloop length: " << barsText (report.outcome.bars)
             << "\ntruncated: " << (report.outcome.truncated ? "yes, only the first 8 bars were used" : "no") << "\n";
        return text;
    }

    juce::String formatJson (const Report& report)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("file", report.fileName);
        object->setProperty ("success", report.outcome.success);
        object->setProperty ("message", report.outcome.message);

        if (report.outcome.success)
        {
            juce::Array<juce::var> chords;
            const auto count = juce::jmin ((int) report.result.chords.size(), CustomChordSet::kMaxChords);

            for (int i = 0; i < count; ++i)
            {
                const auto& found = report.result.chords[(size_t) i];
                chords.add (chordToJson (found.notes, found.root, found.startBeat, found.endBeat));
            }

            object->setProperty ("chords", chords);
            object->setProperty ("bars", report.outcome.bars);
            object->setProperty ("truncated", report.outcome.truncated);
            // Chord beats count from the window's start; this maps them back to the file.
            object->setProperty ("windowStartBeat", report.result.windowStartBeat);
        }

        // A trailing newline, so the output ends like the text form.
        return juce::JSON::toString (juce::var (object.release())) + "\n";
    }
}
