/*
 * Builds and writes a MIDI file that plays the chord progression as held chords, repeated until it
 * lasts at least 16 beats. repetitionsFor sets the repeat count and returns 0 for loops it cannot
 * lay out, which makes buildTrack return an empty track. buildTrack passes each segment through
 * the processor's snap-mode resolution and spreads the resulting pitch classes over the note range
 * with chordNotes. write saves any track it is given into the folder under kFileName through
 * AtomicFileWrite.
 */
#include "editor/chordmap/ChordMapGuideFile.h"

#include "processor/PluginProcessor.h"
#include "userfiles/AtomicFileWrite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChordMapGuideFile
{
    int repetitionsFor (double loopBeats) noexcept
    {
        if (! std::isfinite (loopBeats) || loopBeats <= 0.0)
            return 0;

        // A 6-beat loop needs ceil(16 / 6) = 3 repetitions, 18 beats in all; a loop of 16 beats or
        // more plays once.
        const auto repetitions = loopBeats < 16.0 ? std::ceil (16.0 / loopBeats) : 1.0;
        if (repetitions > kMaxRepetitions)
            return 0;

        // Every tick must stay a whole number the file can hold.
        if (repetitions * loopBeats * kTicksPerQuarterNote > (double) std::numeric_limits<int>::max() / 2)
            return 0;

        return (int) repetitions;
    }

    std::vector<int> chordNotes (const std::vector<int>& pitchClasses, int bassPitchClass)
    {
        // The lowest note of the bass pitch class at or above note 21: bass 0 starts at 24 and
        // bass 9 at 21. When the bass is among the chord's pitch classes, it becomes the lowest
        // note.
        const auto lowest = bassPitchClass >= 0 ? 21 + (bassPitchClass + 3) % 12 : 21;
        std::vector<int> notes;
        // Every note of every chord pitch class up to kHighestNote is held, so a chord sounds
        // across several octaves.
        for (int n = lowest; n <= kHighestNote; ++n)
            if (std::find (pitchClasses.begin(), pitchClasses.end(), n % 12) != pitchClasses.end())
                notes.push_back (n);
        return notes;
    }

    juce::MidiMessageSequence buildTrack (const ChordProgression& progression, int snapMode, const KeyScaleInfo& key)
    {
        juce::MidiMessageSequence track;
        const auto loopBeats = progression.totalBeats;
        const auto repetitions = repetitionsFor (loopBeats);
        if (repetitions == 0 || progression.segments.empty())
            return track;

        std::vector<int> pitchClasses;
        for (int k = 0; k < repetitions; ++k)
        {
            for (const auto& segment : progression.segments)
            {
                auto bass = -1;
                KorvaniMidiFxProcessor::resolveSnapModePitches (snapMode, segment.pitchClasses, segment.root,
                                                                key.scalePitchClasses, key.tonic,
                                                                pitchClasses, bass);
                // A segment with no pitch classes left after resolution leaves silence for its
                // span.
                if (pitchClasses.empty())
                    continue;

                // Repetition k is shifted by k loops: in an 8-beat loop, a chord from beat 4 to 8
                // with k = 1 plays from beat 12 to 16.
                const auto onTick = (segment.startBeat + k * loopBeats) * kTicksPerQuarterNote;
                const auto offTick = (segment.endBeat + k * loopBeats) * kTicksPerQuarterNote;
                for (const auto note : chordNotes (pitchClasses, bass))
                {
                    track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) kVelocity), onTick);
                    track.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0), offTick);
                }
            }
        }
        // Links each note-on to its note-off in the sequence.
        track.updateMatchedPairs();
        return track;
    }

    juce::File write (const juce::MidiMessageSequence& track, const juce::File& folder)
    {
        // A default File gives no folder to write into, so nothing is written and an empty File
        // comes back.
        if (folder == juce::File())
            return {};

        juce::MidiFile midiFile;
        midiFile.setTicksPerQuarterNote (kTicksPerQuarterNote);
        midiFile.addTrack (track);

        const auto file = folder.getChildFile (kFileName);
        const auto written = AtomicFileWrite::replaceFile (file, [&] (juce::OutputStream& out)
        {
            // The track is written as a type 1 MIDI file.
            return midiFile.writeTo (out, 1);
        });
        // The file is returned only when the replace succeeded and the file exists; otherwise the
        // result is an empty File.
        return written && file.existsAsFile() ? file : juce::File();
    }
}
