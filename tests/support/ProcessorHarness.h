#pragma once

#include "processor/PluginProcessor.h"
#include "support/TestLibrary.h"
#include "support/TemporaryFolder.h"
#include "support/TestPlayHead.h"

#include <vector>

/** One MIDI event as the tests write and read it. */
struct TestEvent
{
    int sample = 0;
    int status = 0x90;   // full status byte, channel included
    int data1 = 60;
    int data2 = 100;

    static TestEvent on (int note, int velocity = 100, int channel = 1, int sample = 0)
    {
        return { sample, 0x90 | (channel - 1), note, velocity };
    }
    static TestEvent off (int note, int channel = 1, int sample = 0)
    {
        return { sample, 0x80 | (channel - 1), note, 0 };
    }

    bool isNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
    int channel() const { return (status & 0x0F) + 1; }

    bool operator== (const TestEvent& o) const
    {
        return sample == o.sample && status == o.status && data1 == o.data1 && data2 == o.data2;
    }
};

inline std::ostream& operator<< (std::ostream& os, const TestEvent& e)
{
    return os << "{sample " << e.sample << ", status 0x" << std::hex << e.status << std::dec
              << ", " << e.data1 << ", " << e.data2 << "}";
}

/** Options for a processor under test: its documents folder is the given
    (temporary) folder and it never checks for updates over the network. */
inline KorvaniMidiFxProcessor::Options testProcessorOptions (const juce::File& documentsFolder)
{
    KorvaniMidiFxProcessor::Options options;
    options.documentsFolder = documentsFolder;
    options.versionUrl = {};
    return options;
}

/** A processor driven block by block through a test play head. Its user
    files live in a temporary folder of its own, and it does no update check. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (SharedPatternList library = TestLibrary::popLoopLibrary(),
                               double sampleRate = 48000.0, int blockSize = 512)
        : processor (std::move (library), testProcessorOptions (documents.getFile())), numSamples (blockSize)
    {
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (2, blockSize);
    }

    ~ProcessorHarness() { processor.setPlayHead (nullptr); }

    /** Runs one block with these input events and returns what came out. */
    std::vector<TestEvent> process (const std::vector<TestEvent>& input = {})
    {
        juce::MidiBuffer midi;
        for (const auto& e : input)
        {
            const juce::uint8 bytes[] = { (juce::uint8) e.status, (juce::uint8) e.data1, (juce::uint8) e.data2 };
            midi.addEvent (bytes, 3, e.sample);
        }
        processor.processBlock (buffer, midi);

        std::vector<TestEvent> output;
        for (const auto event : midi)
            output.push_back ({ event.samplePosition, event.data[0],
                                event.numBytes > 1 ? event.data[1] : -1,
                                event.numBytes > 2 ? event.data[2] : -1 });
        return output;
    }

    /** Runs one block and advances the play head by its length when playing. */
    std::vector<TestEvent> processAndAdvance (const std::vector<TestEvent>& input = {})
    {
        auto output = process (input);
        if (playHead.playing)
            playHead.ppq += numSamples * playHead.tempo / 60.0 / processor.getSampleRateInUse();
        return output;
    }

    TemporaryFolder documents; // before the processor, which reads from it
    KorvaniMidiFxProcessor processor;
    TestPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    int numSamples;
};

/** Output note numbers of the note-ons in a block's output. */
inline std::vector<int> noteOnsIn (const std::vector<TestEvent>& events)
{
    std::vector<int> notes;
    for (const auto& e : events)
        if (e.isNoteOn())
            notes.push_back (e.data1);
    return notes;
}

/** Selects a pattern of the harness's library with a loop length, key and rotation. */
inline void selectPattern (KorvaniMidiFxProcessor& p, int index, int loopBars = 4, int keyOffset = 0, int rotation = 0)
{
    p.selectPattern (index);
    p.setLoopBars (loopBars);
    p.setKeyOffset (keyOffset);
    p.setPatternRotation (rotation);
}
