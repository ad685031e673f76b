// Hosts do not always hand over the buffer they announced in prepareToPlay:
// a block longer than announced, a mono buffer, no audio channels at all (an
// output bus the host switched off), an empty block. MIDI still goes through
// and nothing is written outside the buffer.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

TEST (HostBuffers, OddBuffersStillSnapAndSound)
{
    struct Case { const char* what; int channels; int samples; bool expectSound; };
    const std::vector<Case> cases {
        { "longer than announced", 2, 4096, true },
        { "mono", 1, 512, true },
        { "no audio channels", 0, 512, false },
        { "empty block", 2, 0, false },
    };

    for (const auto& c : cases)
    {
        ProcessorHarness h; // announces 512-sample blocks
        h.processor.queueAuditionNote (72);
        juce::AudioBuffer<float> buffer (c.channels, c.samples);

        const auto play = [&] (std::initializer_list<juce::MidiMessage> events)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                midi.addEvent (e, 0);
            h.processor.processBlock (buffer, midi);
            std::vector<int> sent;
            for (const auto event : midi)
                if (event.getMessage().isNoteOnOrOff())
                    sent.push_back (event.getMessage().getNoteNumber() * (event.getMessage().isNoteOn() ? 1 : -1));
            return sent;
        };

        // the audition note goes out with the snapped one
        EXPECT_EQ (play ({ juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100) }), (std::vector<int> { 60, 72 })) << c.what;
        auto peak = 0.0f;
        for (int i = 0; i < 8; ++i)
        {
            play ({});
            for (int channel = 0; channel < c.channels && c.samples > 0; ++channel)
                peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, c.samples));
        }
        const auto released = play ({ juce::MidiMessage::noteOff (1, 61) });
        EXPECT_NE (std::find (released.begin(), released.end(), -60), released.end()) << c.what;
        EXPECT_EQ (peak > 0.01f, c.expectSound) << c.what;
        EXPECT_LE (peak, 1.0f) << c.what;
    }
}
