/*
 * Checks the audio the processor's built-in piano adds while its MIDI is bypassed. One test
 * renders the processor's own MIDI output through a separate piano with no clip and requires the
 * processor's audio to equal the tanh of that rendering, sample by sample. The other turns the
 * sound switch off and back on around a struck note, showing that the MIDI still passes, the audio
 * goes fully silent, and only a voice started while the switch was on sounds again afterwards.
 */
#include "processor/piano/BuiltInPiano.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::MidiBuffer toMidiBuffer (const std::vector<TestEvent>& events)
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
        {
            const juce::uint8 bytes[] = { (juce::uint8) e.status, (juce::uint8) e.data1, (juce::uint8) e.data2 };
            midi.addEvent (bytes, 3, e.sample);
        }
        return midi;
    }

    float rms (const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getRMSLevel (0, 0, buffer.getNumSamples());
    }

    /** A harness whose notes sound as played. */
    struct PianoOutput : public ::testing::Test
    {
        PianoOutput() { h.processor.bypassed = true; }
        ProcessorHarness h;
    };
}

TEST_F (PianoOutput, SixteenLoudNotesAreSoftClippedNeverBeyondFullScale)
{
    // The same piano without the clip, fed the processor's MIDI output.
    juce::Synthesiser unclipped;
    loadSalamanderPiano (unclipped);
    unclipped.setCurrentPlaybackSampleRate (48000.0);
    juce::AudioBuffer<float> raw (2, h.numSamples);

    std::vector<TestEvent> chord;
    for (int i = 0; i < 16; ++i)
        chord.push_back (TestEvent::on (48 + 2 * i, 127));

    // Whole blocks covering about two seconds at 48 kHz, rounded down.
    const auto blocks = (int) (2.0 * 48000.0 / h.numSamples);
    float rawPeak = 0.0f, outputPeak = 0.0f, maxDifference = 0.0f, lastRms = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        const auto out = h.process (block == 0 ? chord : std::vector<TestEvent> {});
        raw.clear();
        // The reference piano is driven by the MIDI the processor emitted, so both render the same
        // notes at the same sample offsets.
        unclipped.renderNextBlock (raw, toMidiBuffer (out), 0, h.numSamples);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < h.numSamples; ++i)
            {
                // tanh keeps every output below magnitude 1 while leaving quiet samples almost
                // unchanged, which is why the peak check and the 1e-6 difference check can hold
                // together.
                const auto expected = std::tanh (raw.getSample (channel, i));
                maxDifference = std::max (maxDifference, std::abs (h.buffer.getSample (channel, i) - expected));
            }

        rawPeak = std::max (rawPeak, raw.getMagnitude (0, h.numSamples));
        outputPeak = std::max (outputPeak, h.buffer.getMagnitude (0, h.numSamples));
        // Only the final block's left-channel level is kept, showing the chord still rings at the
        // end of the two seconds.
        lastRms = rms (h.buffer);
    }

    EXPECT_GT (rawPeak, 1.0f) << "the chord should be loud enough to need the clip";
    EXPECT_LE (outputPeak, 1.0f);
    EXPECT_LT (maxDifference, 1.0e-6f);
    EXPECT_GT (lastRms, 0.01f) << "still sounding after two seconds";
}

TEST (PianoSwitch, SilencesTheOutputButNotTheMidiAndLeavesVoicesAlone)
{
    struct Case { const char* name; bool soundOnAtNoteOn; bool soundsWhenBackOn; };
    const std::vector<Case> cases {
        { "struck with the piano on: keeps sounding after the switch returns", true, true },
        { "struck with the piano off: the piano never heard it", false, false },
    };
    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        harness.processor.bypassed = true;
        harness.processor.internalSound = c.soundOnAtNoteOn;
        EXPECT_EQ (harness.process ({ TestEvent::on (60) }), std::vector<TestEvent> { TestEvent::on (60) }) << c.name;

        // With the switch off, even a voice already sounding must give exact zeros for ten blocks.
        harness.processor.internalSound = false;
        for (int block = 0; block < 10; ++block)
        {
            harness.process();
            EXPECT_EQ (harness.buffer.getMagnitude (0, harness.numSamples), 0.0f) << c.name;
        }

        harness.processor.internalSound = true;
        harness.process();
        // Only the note struck with the switch on is heard again, so the switch silences output
        // without ending or starting voices.
        EXPECT_EQ (rms (harness.buffer) > 0.001f, c.soundsWhenBackOn) << c.name;
    }
}
