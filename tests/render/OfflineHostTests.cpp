/*
 * Drives the MIDI effect processor through the offline host and checks which MIDI events come out,
 * at which sample. A helper builds a processor with one fixed pattern and wraps it in an
 * OfflineHost with a given block size, a short tail and an optional preview. It converts the
 * beat-timed input into rendered events, flattened to sample positions and raw bytes so results
 * compare directly. An optional audio sink records the loudest sample, so a test can tell whether
 * anything was heard. The tests check that events do not depend on block size, and that the piano
 * setting changes no event, only the sound.
 */
#include "korvani-render/OfflineHost.h"
#include "model/PatternLibrary.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    // One rendered event reduced to its sample position and raw MIDI bytes. Two renders can then
    // be compared with EXPECT_EQ, and a mismatch prints readably.
    struct SentEvent
    {
        juce::int64 sample;
        std::vector<juce::uint8> bytes;

        bool operator== (const SentEvent& o) const { return sample == o.sample && bytes == o.bytes; }
    };

    // Lets gtest print a SentEvent in failure messages, with bytes shown as decimal numbers.
    std::ostream& operator<< (std::ostream& os, const SentEvent& e)
    {
        os << "{" << e.sample << ":";
        for (const auto b : e.bytes)
            os << " " << (int) b;
        return os << "}";
    }

    // Options for one render. The defaults load the piano but keep its sound off, with no preview
    // and no audio measured.
    struct Sound
    {
        bool builtInPiano = true;
        bool internalSound = false;
        bool preview = false;
        float* peak = nullptr;   // when set, the audio is rendered and its loudest sample kept here
    };

    std::vector<SentEvent> render (int blockSize, const std::vector<OfflineHost::InputEvent>& input, double playBeats,
                                   Sound sound = {})
    {
        // A fresh documents folder for each render, so no state left by an earlier processor
        // affects this one.
        TemporaryFolder documents;
        auto options = testProcessorOptions (documents.getFile());
        options.builtInPiano = sound.builtInPiano;
        KorvaniMidiFxProcessor processor (PatternLibrary::builtIn(), options);
        processor.selectPattern (PatternLibrary::findPatternIndex (processor.getPatternLibrary(), "1564_major_Uplifting-Emotional"));
        processor.internalSound = sound.internalSound;

        OfflineHost::Settings settings;
        settings.blockSize = blockSize;
        settings.tailSeconds = 0.5;
        settings.startPreview = sound.preview;
        OfflineHost host (processor, settings);

        float* peak = sound.peak;
        // Without a peak pointer no sink is passed, so audio is not inspected. With one, each
        // block raises *peak to the largest magnitude on any channel.
        const auto result = host.render (input, playBeats,
                                         peak == nullptr ? OfflineHost::AudioSink()
                                                         : [peak] (const juce::AudioBuffer<float>& audio, int numSamples)
                                                           {
                                                               for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                                                                   *peak = juce::jmax (*peak, audio.getMagnitude (channel, 0, numSamples));
                                                               return true;
                                                           });
        EXPECT_TRUE (result.completed);

        std::vector<SentEvent> sent;
        for (const auto& e : result.events)
            sent.push_back ({ e.sample, { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
        return sent;
    }

    // Channel 1, velocity 90, so a note-on reads { 0x90, note, 90 } in the expectations.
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
    // One output event for each input event. Notes are moved, never added or dropped.
    ASSERT_EQ (reference.size(), input.size());

    // 60, 61 and 62 spread over C, E and G; at two bars G starts on beat 2, and 65 goes to its G;
    // the controller passes unchanged.
    EXPECT_EQ (reference[0], (SentEvent { 0, { 0x90, 60, 90 } }));
    EXPECT_EQ (reference[1], (SentEvent { 0, { 0x90, 64, 90 } }));
    EXPECT_EQ (reference[2], (SentEvent { 0, { 0x90, 67, 90 } }));
    // The controller at beat 0.5 lands on sample 12000, that is 24000 samples per beat. The same
    // scale puts beat 1.99 on sample 47760, checked below.
    EXPECT_EQ (reference[3], (SentEvent { 12000, { 0xB0, 64, 127 } }));
    EXPECT_EQ (reference[7], (SentEvent { 47760, { 0x90, 67, 90 } }));

    // Block sizes far smaller and far larger than the reference's 512 must give identical events
    // and samples. Each event lands on its exact sample, not at a block boundary.
    for (const auto blockSize : { 3, 64, 4096 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_EQ (render (blockSize, input, 4.0), reference);
    }
}

TEST (OfflineHost, APianoLeftOutChangesNoEventAndSoundsNothing)
{
    const std::vector<OfflineHost::InputEvent> input { on (0.0, 60), on (0.5, 64), off (1.0, 60), off (2.5, 64) };

    struct Case
    {
        const char* name;
        bool builtInPiano;
        bool internalSound;
        bool audible;
    };

    const std::vector<Case> cases {
        { "the piano playing", true, true, true },
        { "the piano turned off", true, false, false },
        { "no piano, though the sound is on", false, true, false },
    };

    for (const auto preview : { false, true })
    {
        // The reference loads the piano but keeps it silent. Each case must match its events
        // exactly, with or without preview.
        const auto reference = render (512, input, 4.0, { true, false, preview, nullptr });
        ASSERT_FALSE (reference.empty());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (preview ? ", previewing" : ""));
            auto peak = 0.0f;
            EXPECT_EQ (render (512, input, 4.0, { c.builtInPiano, c.internalSound, preview, &peak }), reference);
            // A peak above 0.01 counts as audible. Only the case with the piano both loaded and
            // switched on should sound.
            EXPECT_EQ (peak > 0.01f, c.audible) << peak;
        }
    }
}
