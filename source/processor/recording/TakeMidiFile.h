#pragma once

#include "processor/recording/TakeRecorder.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The take as a standard MIDI file for dragging onto a host track: format 1,
    one track, 960 ticks per quarter note, holding only note-ons (channel 1),
    note-offs (velocity 0) and the end of the track. Message thread. */
namespace TakeMidiFile
{
    inline constexpr const char* kFileName = "Korvani Take.mid";
    inline constexpr int kTicksPerQuarterNote = 960;

    /** The beat that becomes tick 0: where the take started, so a pause before
        the first note is kept; moved back to the earliest note when one starts
        before it (a host moved backwards while stopped). */
    double originOf (const TakeRecorder::Take& take);

    /** The take's one track, note-offs matched to their note-ons. */
    juce::MidiMessageSequence buildTrack (const TakeRecorder::Take& take);

    /** The bytes of the whole file. */
    juce::MemoryBlock toBytes (const TakeRecorder::Take& take);

    /** Writes the file into folder, replacing an earlier one. Gives the file,
        or no file when the take is empty or the file could not be written
        completely (then nothing is left behind). */
    juce::File write (const TakeRecorder::Take& take, const juce::File& folder);
}
