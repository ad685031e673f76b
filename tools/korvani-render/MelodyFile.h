#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A standard MIDI file read as a DAW plays a clip: the channel messages of
    every track merged into one stream, timed in beats (quarter notes) from
    the start of the file, with the file's first tempo and time signature. */
struct MelodyFile
{
    struct Event
    {
        double beat = 0.0;
        juce::MidiMessage message;
    };

    std::vector<Event> events;      // in playing order
    double endBeat = 0.0;           // where the last event is
    double firstTempo = 0.0;        // beats per minute; 0 when the file has no tempo
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    int noteCount = 0;              // note-ons with a velocity above 0

    /** Reads a file. On failure gives false and the one-sentence reason the
        chord import gives for the same file (it cannot be opened, is not a
        MIDI file, or uses SMPTE time). */
    static bool read (const juce::File& file, MelodyFile& melody, juce::String& error);

    /** The same for a file in memory; sourceName names it in the messages. */
    static bool read (const void* data, size_t numBytes, const juce::String& sourceName,
                      MelodyFile& melody, juce::String& error);
};
