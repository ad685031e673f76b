/*
 * Checks that InOrderMidiWriter leaves a juce::MidiBuffer byte for byte as a run of addEvent calls
 * would. Each case fills two buffers with the same starting events, then adds the same events
 * through addEvent to one and through the writer to the other. The cases cover events out of
 * sample order, mixed message lengths, a buffer that already holds events, and a byte count longer
 * than the message.
 */
#include "processor/InOrderMidiWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct Event
    {
        int sample;
        std::vector<juce::uint8> bytes;
    };

    /** Raw bytes of a buffer: the writer's buffer must be byte for byte what addEvent makes. */
    std::vector<juce::uint8> rawBytes (const juce::MidiBuffer& midi)
    {
        // Comparing the packed storage rather than iterated events also catches a difference in
        // order or in stored sizes.
        return { midi.data.begin(), midi.data.end() };
    }
}

TEST (InOrderMidiWriter, WritesExactlyWhatAddEventWrites)
{
    const std::vector<juce::uint8> sysEx { 0xF0, 0x7E, 0x01, 0xF7 };
    struct Case { const char* why; std::vector<Event> alreadyThere; std::vector<Event> added; };
    const std::vector<Case> cases {
        { "notes in order, some at one sample",
          {}, { { 0, { 0x90, 60, 100 } }, { 0, { 0x80, 60, 0 } }, { 7, { 0x9F, 72, 1 } }, { 511, { 0x8F, 72, 64 } } } },
        { "an event earlier than the last one goes to its place",
          {}, { { 10, { 0x90, 60, 100 } }, { 3, { 0x90, 62, 100 } }, { 10, { 0x80, 62, 0 } } } },
        { "short, long and system messages mixed in",
          {}, { { 1, { 0xC0, 5 } }, { 2, sysEx }, { 2, { 0xB0, 123, 0 } }, { 4, { 0xD3, 40 } }, { 4, { 0xE0, 0, 64 } } } },
        { "a buffer that already holds later events",
          { { 50, { 0x90, 40, 90 } } }, { { 20, { 0x90, 41, 90 } }, { 50, { 0x80, 40, 0 } }, { 60, { 0x80, 41, 0 } } } },
        { "more bytes given than a note has",
          {}, { { 5, { 0x90, 60, 100, 0x80 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        juce::MidiBuffer expected, written;
        for (const auto& e : c.alreadyThere)
        {
            expected.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
            written.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
        }

        // The writer is made only after the starting events are in, so it must work with a buffer
        // that is not empty.
        InOrderMidiWriter writer (written);
        for (const auto& e : c.added)
        {
            expected.addEvent (e.bytes.data(), (int) e.bytes.size(), e.sample);
            writer.add (e.bytes.data(), (int) e.bytes.size(), e.sample);
        }

        EXPECT_EQ (rawBytes (written), rawBytes (expected));
        EXPECT_EQ (written.getNumEvents(), expected.getNumEvents());
    }
}
