#pragma once

#include "model/ChordProgression.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The chord map as a MIDI clip the user drags onto a host track: every
    chord's tones over the whole keyboard from its bass up to note 119, as
    many loops as make at least four bars. A standard MIDI file, format 1,
    one track, 960 ticks per quarter note, channel 1, note-ons at velocity
    100 and note-offs at 0, no meta events but the end of the track. */
namespace ChordMapGuideFile
{
    inline constexpr const char* kFileName = "Korvani Chord Map Guide.mid";
    inline constexpr int kTicksPerQuarterNote = 960;
    inline constexpr int kVelocity = 100;
    inline constexpr int kMaxRepetitions = 32;
    inline constexpr int kHighestNote = 119;

    /** How many loops the clip holds: enough for 16 beats, at least one. 0
        (no guide) for a loop that is not a positive finite length, one so
        short that it would need more than 32 loops, or one whose clip would
        not fit the file's tick range. */
    int repetitionsFor (double loopBeats) noexcept;

    /** The notes of one chord: every note from the lowest one of the bass
        pitch class at or above note 21 (note 21 without a bass) up to note
        119 whose pitch class is among pitchClasses. */
    std::vector<int> chordNotes (const std::vector<int>& pitchClasses, int bassPitchClass);

    /** The clip's one track, in ticks, with the chords resolved for the snap
        mode in the key. Empty when repetitionsFor refuses the loop or the
        progression has no chords. */
    juce::MidiMessageSequence buildTrack (const ChordProgression& progression, int snapMode, const KeyScaleInfo& key);

    /** Writes the track as the guide file in folder, replacing an earlier one
        whole (never appending to it). Gives the file, or the empty File when
        the folder is unknown or the write failed (the earlier file is then
        left as it was). */
    juce::File write (const juce::MidiMessageSequence& track, const juce::File& folder);
}
