#include "korvani-render/OfflineHost.h"
#include "model/PatternLibrary.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    struct SentEvent
    {
        juce::int64 sample;
        std::vector<juce::uint8> bytes;

        bool operator== (const SentEvent& o) const { return sample == o.sample && bytes == o.bytes; }
    };

    std::ostream& operator<< (std::ostream& os, const SentEvent& e)
    {
        os << "{" << e.sample << ":";
        for (const auto b : e.bytes)
            os << " " << (int) b;
        return os << "}";
    }

    std::vector<SentEvent> render (int blockSize, const std::vector<OfflineHost::InputEvent>& input, double playBeats)
    {
        TemporaryFolder documents;
        KorvaniMidiFxProcessor processor (PatternLibrary::builtIn(), testProcessorOptions (documents.getFile()));
        processor.selectPattern (PatternLibrary::findPatternIndex (processor.getPatternLibrary(), "1564_major_Uplifting-Emotional"));
        processor.internalSound = false;

        OfflineHost::Settings settings;
        settings.blockSize = blockSize;
        OfflineHost host (processor, settings);
        const auto result = host.render (input, playBeats);
        EXPECT_TRUE (result.completed);

        std::vector<SentEvent> sent;
        for (const auto& e : result.events)
            sent.push_back ({ e.sample, { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
        return sent;
    }

    OfflineHost::InputEvent on (double beat, int note) { return { beat, juce::MidiMessage::noteOn (1, note, (juce::uint8) 90) }; }
    OfflineHost::InputEvent off (double beat, int note) { return { beat, juce::MidiMessage::noteOff (1, note) }; }
}

TEST (OfflineHost, EventsLandOnTheirSampleWhateverTheBlockSize)
{
    // A three-note chord across a chord change (spread voicing at work), a
    // controller, and a note 0.01 beat before the change at beat 2.
    const std::vector<OfflineHost::InputEvent> input {
        on (0.0, 60), on (0.0, 61), on (0.0, 62),
        { 0.5, juce::MidiMessage::controllerEvent (1, 64, 127) },
        off (1.5, 60), off (1.5, 61), off (1.5, 62),
        on (1.99, 65), off (2.5, 65),
        on (3.2713, 70), off (3.9, 70),
    };

    const auto reference = render (512, input, 4.0);
    ASSERT_EQ (reference.size(), input.size());

    // 60, 61 and 62 spread over C, E and G; at two bars G starts on beat 2, and 65 goes to its G;
    // the controller passes unchanged.
    EXPECT_EQ (reference[0], (SentEvent { 0, { 0x90, 60, 90 } }));
    EXPECT_EQ (reference[1], (SentEvent { 0, { 0x90, 64, 90 } }));
    EXPECT_EQ (reference[2], (SentEvent { 0, { 0x90, 67, 90 } }));
    EXPECT_EQ (reference[3], (SentEvent { 12000, { 0xB0, 64, 127 } }));
    EXPECT_EQ (reference[7], (SentEvent { 47760, { 0x90, 67, 90 } }));

    for (const auto blockSize : { 3, 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_EQ (render (blockSize, input, 4.0), reference);
    }
}
