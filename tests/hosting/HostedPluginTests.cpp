// The built VST3 and LV2 plug-ins, loaded by path the way a DAW loads them:
// they describe themselves as an instrument with MIDI in and out and a stereo
// output, snap what is played to the chord under the host's playhead, sound
// through the built-in piano, and take their saved state back. (Damaged state
// is the unit tests' business: here the host's own wrapper would refuse it.)
#include "HostedFormat.h"

namespace
{
    using HostedPluginTest = HostedFormatTest;

    juce::MidiMessage on (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
    juce::MidiMessage off (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }
}

TEST_P (HostedPluginTest, DescribesItselfAsAnInstrumentWithMidiInAndOut)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Korvani");
    EXPECT_EQ (description.manufacturerName, "Korvani");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto hosted = load();
    ASSERT_TRUE (hosted->isLoaded());
    EXPECT_TRUE (hosted->plugin().acceptsMidi());
    EXPECT_TRUE (hosted->plugin().producesMidi());
    EXPECT_EQ (hosted->plugin().getTotalNumOutputChannels(), 2);
}

TEST_P (HostedPluginTest, SnapsPlayedNotesToTheChordUnderThePlayheadAndSoundsThem)
{
    auto hosted = load();
    ASSERT_TRUE (hosted->isLoaded());

    // A new instance plays 167A in C natural minor over two bars, Cm7 first:
    // C sharp snaps down to C, on the channel it was played on.
    EXPECT_EQ (hosted->play ({ on (61, 3) }), (std::vector<SentEvent> { { true, 60, 3 } }));
    for (int i = 0; i < 20; ++i)
        hosted->play();
    EXPECT_EQ (hosted->play ({ off (61, 3) }), (std::vector<SentEvent> { { false, 60, 3 } }));
    EXPECT_GT (hosted->getPeak(), 0.01f); // the built-in piano played it
    EXPECT_LE (hosted->getPeak(), 1.0f);

    // The chord follows the host's position: Cm7 for four beats, then G#maj7
    // and A#7 for two each, over and over.
    struct Case { double ppq; int played; int sent; };
    for (const auto& c : { Case { 0.5, 66, 67 }, Case { 6.5, 66, 65 }, Case { 14.5, 66, 65 }, Case { 16.5, 66, 67 } })
    {
        hosted->transport.ppq = c.ppq;
        EXPECT_EQ (hosted->play ({ on (c.played) }), (std::vector<SentEvent> { { true, c.sent, 1 } })) << c.ppq;
        EXPECT_EQ (hosted->play ({ off (c.played) }), (std::vector<SentEvent> { { false, c.sent, 1 } })) << c.ppq;
    }

    // A note held when the host stops is released there.
    hosted->play ({ on (64) });
    hosted->transport.playing = false;
    EXPECT_EQ (hosted->play(), (std::vector<SentEvent> { { false, 63, 1 } })); // E flat of Cm7
}

TEST_P (HostedPluginTest, TakesItsSavedStateBack)
{
    auto first = load();
    ASSERT_TRUE (first->isLoaded());
    juce::MemoryBlock saved;
    first->plugin().getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 8u);

    auto second = load();
    ASSERT_TRUE (second->isLoaded());
    second->plugin().setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    second->plugin().getStateInformation (again);
    EXPECT_EQ (again, saved);

    // The restored instance plays as the first one did.
    EXPECT_EQ (second->play ({ on (61) }), (std::vector<SentEvent> { { true, 60, 1 } }));
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, testing::Values (HostedFormat::vst3, HostedFormat::lv2), hostedFormatName);
