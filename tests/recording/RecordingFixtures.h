#pragma once

#include "support/ProcessorHarness.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ostream>

/** A processor fed half-beat blocks (12000 samples at 48 kHz and 120 bpm)
    playing the pop loop C, G, Am, F over four bars. */
struct HalfBeatBlocks
{
    static constexpr int kSamplesPerBlock = 12000;
    static constexpr int kQuarterBeat = 6000;   // samples

    HalfBeatBlocks() : h (TestLibrary::popLoopLibrary(), 48000.0, kSamplesPerBlock)
    {
        selectPattern (h.processor, 0, 4);
    }

    ProcessorHarness h;
};

/** A folder of its own in the temporary folder, removed afterwards. */
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("korvani-test", "", false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** One note of a MIDI file read back, in ticks. */
struct FileNote
{
    int channel = 0;
    int noteNumber = 0;
    int velocity = 0;
    double onTick = 0.0;
    double offTick = 0.0;

    bool operator== (const FileNote& o) const
    {
        return channel == o.channel && noteNumber == o.noteNumber && velocity == o.velocity
            && onTick == o.onTick && offTick == o.offTick;
    }
};

inline std::ostream& operator<< (std::ostream& os, const FileNote& n)
{
    return os << "{ch " << n.channel << ", note " << n.noteNumber << ", vel " << n.velocity
              << ", ticks " << n.onTick << ".." << n.offTick << "}";
}

/** A take file as JUCE reads it back. */
struct ReadTakeFile
{
    bool wasRead = false;
    int timeFormat = 0;
    int numTracks = 0;
    std::vector<FileNote> notes;   // note-ons in file order with their matched note-offs
    int otherEvents = 0;           // anything but note-ons, 0x80 note-offs of velocity 0 and the end of the track
    bool endsWithEndOfTrack = false;
};

inline ReadTakeFile readTakeFile (const juce::File& file)
{
    ReadTakeFile read;
    juce::FileInputStream stream (file);
    juce::MidiFile midi;

    if (stream.failedToOpen() || ! midi.readFrom (stream, true))
        return read;

    read.wasRead = true;
    read.timeFormat = midi.getTimeFormat();
    read.numTracks = midi.getNumTracks();

    if (read.numTracks < 1)
        return read;

    const auto& track = *midi.getTrack (0);

    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto* event = track.getEventPointer (i);
        const auto& m = event->message;

        const auto* raw = m.getRawData();

        if (m.isNoteOn())
            read.notes.push_back ({ m.getChannel(), m.getNoteNumber(), m.getVelocity(), m.getTimeStamp(),
                                    event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() : -1.0 });
        else if (m.isNoteOff() && (raw[0] & 0xF0) == 0x80 && raw[2] == 0)
            continue;
        else if (! m.isEndOfTrackMetaEvent())
            ++read.otherEvents;   // including note-offs written any other way
    }

    read.endsWithEndOfTrack = track.getNumEvents() > 0
                           && track.getEventPointer (track.getNumEvents() - 1)->message.isEndOfTrackMetaEvent();
    return read;
}
