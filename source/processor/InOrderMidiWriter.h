#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Adds events to a juce::MidiBuffer in the order of their samples, each in
    constant time. juce::MidiBuffer::addEvent looks for an event's place from
    the buffer's start, so a block's output written event by event costs time
    growing with the square of its events; here a three-byte channel message
    (a note-on or note-off, most of a block) at or after the last event is
    appended at the end, laid out exactly as addEvent would lay it out (the
    buffer's raw data, which the framework makes public for this). Anything
    else goes through addEvent. Never allocates while the buffer has room. */
class InOrderMidiWriter
{
public:
    explicit InOrderMidiWriter (juce::MidiBuffer& target) noexcept;

    void add (const juce::uint8* data, int numBytes, int sample);

private:
    juce::MidiBuffer& buffer;
    int lastSample = std::numeric_limits<int>::min();
};
