#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Hands a block's MIDI output to the host without the audio thread touching
    the heap.

    The output is written into a buffer with room for any block and then
    swapped into the host's buffer, so the host gets that room and the
    processor gets the host's storage back for the next block's output. A
    host's storage may be too small: in its place the processor takes a spare
    that was given room on the message thread, and the small storage waits in
    the spare slot until prepare() gives it room. A host that reuses its
    buffer, as hosts do, settles after the first block with no allocation at
    all; only a host that keeps bringing new small buffers after the spare is
    used up makes a block grow one.

    The storages known to have room are told apart by their address: a
    MidiBuffer keeps its storage when cleared. */
class HostMidiSwap
{
public:
    explicit HostMidiSwap (int capacityBytes);

    /** Gives a buffer room for a block's output. Message thread. */
    void reserve (juce::MidiBuffer& buffer);

    /** Gives the spare its room back if a block took it. Message thread,
        while no block runs (prepareToPlay). */
    void prepare();

    /** Audio thread, at the end of a block: the host's buffer gets the
        output's events and the output gets storage with room, empty. */
    void handOver (juce::MidiBuffer& output, juce::MidiBuffer& hostMidi);

private:
    bool hasRoom (const juce::MidiBuffer& buffer) const noexcept;
    void remember (const juce::MidiBuffer& buffer) noexcept;

    const int capacity;
    juce::MidiBuffer spare;
    std::array<const juce::uint8*, 8> storagesWithRoom {};
    size_t nextToRemember = 0;
};
