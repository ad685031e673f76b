// What the host does besides playing (its own bypass, reset, prepareToPlay,
// a panic, empty blocks) and what a sequencer does (overlapping notes of one
// pitch) must end every note Korvani started, on its channel, and leave the
// note tracking as the next notes need it.
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    /** The pop loop (C, G, Am, F): a held 61 sounds 60, 66 sounds 67. */
    struct HostEvents : public ::testing::Test
    {
        HostEvents() { selectPattern (h.processor, 0, 4); }

        /** One block through the host's bypass. */
        std::vector<TestEvent> bypassed (const std::vector<TestEvent>& input = {})
        {
            juce::MidiBuffer midi;
            for (const auto& e : input)
            {
                const juce::uint8 bytes[] = { (juce::uint8) e.status, (juce::uint8) e.data1, (juce::uint8) e.data2 };
                midi.addEvent (bytes, 3, e.sample);
            }
            h.processor.processBlockBypassed (h.buffer, midi);
            if (h.playHead.playing)
                h.playHead.ppq += h.numSamples * h.playHead.tempo / 60.0 / h.processor.getSampleRateInUse();

            std::vector<TestEvent> output;
            for (const auto event : midi)
                output.push_back ({ event.samplePosition, event.data[0], event.data[1], event.data[2] });
            return output;
        }

        float peak() const { return h.buffer.getMagnitude (0, h.buffer.getNumSamples()); }

        /** Blocks of silence for about a second and a half: every release has rung out. */
        void ringOut (const std::function<std::vector<TestEvent>()>& block)
        {
            for (int i = 0; i < 150; ++i)
                block();
        }

        bool anythingLit() const
        {
            for (int note = 0; note < 128; ++note)
                if (h.processor.isOutputNoteSounding (note))
                    return true;
            return false;
        }

        ProcessorHarness h;
    };

    TestEvent controller (int number, int channel, int sample = 0)
    {
        return { sample, 0xB0 | (channel - 1), number, 0 };
    }
}

TEST_F (HostEvents, HostBypassReleasesEverythingPassesMidiThroughAndLeavesClean)
{
    // A key held on channel 3 (61 sounds 60) and an audition note on channel 1.
    ASSERT_EQ (h.process ({ TestEvent::on (61, 100, 3) }), std::vector<TestEvent> { TestEvent::on (60, 100, 3) });
    h.processor.queueAuditionNote (72);
    h.process();

    // Entering bypass: every sounding note ends at sample 0, then the block's
    // own MIDI passes through untouched (the key's release unsnapped).
    EXPECT_EQ (bypassed ({ TestEvent::off (61, 3, 100), TestEvent::on (50, 90, 2, 200) }),
               (std::vector<TestEvent> { TestEvent::off (72, 1), TestEvent::off (60, 3),
                                         TestEvent::off (61, 3, 100), TestEvent::on (50, 90, 2, 200) }));
    EXPECT_FALSE (anythingLit());

    // While bypassed nothing of Korvani's sounds: the audition note's due
    // note-off never comes, a click waits for nobody, and the piano rings out.
    h.processor.queueAuditionNote (74);
    ringOut ([&] { auto out = bypassed(); EXPECT_EQ (out, std::vector<TestEvent> {}); return out; });
    EXPECT_EQ (peak(), 0.0f);
    EXPECT_EQ (bypassed ({ TestEvent::off (50, 2) }), std::vector<TestEvent> { TestEvent::off (50, 2) });

    // Leaving bypass starts clean: the piano is silent, the released key is
    // not thought held (the next press of 61 sounds), and the preview plays.
    EXPECT_EQ (h.process(), std::vector<TestEvent> {});
    EXPECT_EQ (peak(), 0.0f);
    EXPECT_EQ (h.process ({ TestEvent::on (61, 100, 3) }), std::vector<TestEvent> { TestEvent::on (60, 100, 3) });
    EXPECT_EQ (h.process ({ TestEvent::off (61, 3) }), std::vector<TestEvent> { TestEvent::off (60, 3) });

    h.playHead.ppq = 2.0;
    h.processor.startPreview();
    EXPECT_EQ (noteOnsIn (h.processAndAdvance()), (std::vector<int> { 60, 64, 67 }));
}

TEST_F (HostEvents, BypassWhileThePreviewPlaysEndsItsChordAndLeavingEntersAgain)
{
    h.playHead.ppq = 2.0;
    h.processor.startPreview();
    ASSERT_EQ (noteOnsIn (h.processAndAdvance()), (std::vector<int> { 60, 64, 67 }));

    EXPECT_EQ (bypassed(), (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (64), TestEvent::off (67) }));
    EXPECT_EQ (bypassed(), std::vector<TestEvent> {});
    EXPECT_TRUE (h.processor.previewActive.load());

    // Back from bypass, the chord under the playhead is struck again.
    h.playHead.ppq = 6.0;
    EXPECT_EQ (noteOnsIn (h.processAndAdvance()), (std::vector<int> { 67, 71, 74 }));
}

TEST_F (HostEvents, ResetAndPrepareToPlayEndSoundingNotesInTheNextBlock)
{
    struct Case { const char* what; std::function<void (KorvaniMidiFxProcessor&)> hostCall; };
    const std::vector<Case> cases {
        { "reset", [] (KorvaniMidiFxProcessor& p) { p.reset(); } },
        { "prepareToPlay with a new block size", [] (KorvaniMidiFxProcessor& p) { p.prepareToPlay (48000.0, 1024); } },
        { "prepareToPlay with a new rate", [] (KorvaniMidiFxProcessor& p) { p.prepareToPlay (96000.0, 512); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness fresh;
        auto& p = fresh.processor;
        selectPattern (p, 0, 4);

        ASSERT_EQ (fresh.process ({ TestEvent::on (61, 100, 3) }), std::vector<TestEvent> { TestEvent::on (60, 100, 3) });
        p.queueAuditionNote (72);
        fresh.process();
        ASSERT_GT (fresh.buffer.getMagnitude (0, fresh.numSamples), 0.0f);

        c.hostCall (p);

        // The piano falls silent at once; the instrument downstream hears
        // note-offs at the start of the next block, on each note's channel.
        EXPECT_EQ (fresh.process(), (std::vector<TestEvent> { TestEvent::off (72, 1), TestEvent::off (60, 3) }));
        EXPECT_EQ (fresh.buffer.getMagnitude (0, fresh.numSamples), 0.0f);
        for (int note = 0; note < 128; ++note)
            EXPECT_FALSE (p.isOutputNoteSounding (note)) << note;

        // Nothing of the old notes follows: no second audition note-off, and the
        // key's release is one Korvani no longer tracks, so it passes as played.
        for (int i = 0; i < 80; ++i)
            EXPECT_EQ (fresh.process(), std::vector<TestEvent> {}) << "block " << i;
        EXPECT_EQ (fresh.process ({ TestEvent::off (61, 3) }), std::vector<TestEvent> { TestEvent::off (61, 3) });
        EXPECT_EQ (fresh.process ({ TestEvent::on (61, 100, 3) }), std::vector<TestEvent> { TestEvent::on (60, 100, 3) });
    }
}

TEST_F (HostEvents, AllNotesOffAndAllSoundOffReleaseTheirChannelFirst)
{
    for (const auto number : { 123, 120 })
    {
        SCOPED_TRACE (number);
        ProcessorHarness fresh;
        selectPattern (fresh.processor, 0, 4);

        fresh.process ({ TestEvent::on (61, 100, 3), TestEvent::on (66, 100, 3), TestEvent::on (61, 100, 4) });

        EXPECT_EQ (fresh.process ({ controller (number, 3, 40) }),
                   (std::vector<TestEvent> { TestEvent::off (60, 3, 40), TestEvent::off (67, 3, 40), controller (number, 3, 40) }));

        // The channel's keys are forgotten: their releases pass as played.
        // Channel 4 (whose 61 spread to 64) still sounds and is released as usual.
        EXPECT_EQ (fresh.process ({ TestEvent::off (61, 3), TestEvent::off (61, 4) }),
                   (std::vector<TestEvent> { TestEvent::off (61, 3), TestEvent::off (64, 4) }));
    }
}

TEST_F (HostEvents, APanicOnChannelOneAlsoEndsThePreviewAndAuditionNotes)
{
    h.playHead.ppq = 2.0;
    h.processor.startPreview();
    ASSERT_EQ (noteOnsIn (h.processAndAdvance()), (std::vector<int> { 60, 64, 67 }));
    h.processor.queueAuditionNote (72);
    h.processAndAdvance();

    EXPECT_EQ (h.processAndAdvance ({ controller (123, 1) }),
               (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (64), TestEvent::off (67),
                                         TestEvent::off (72), controller (123, 1) }));

    // Nothing of them is ended a second time; the preview goes on with the next chord.
    std::vector<int> offs, ons;
    while (h.playHead.ppq < 4.5)
        for (const auto& e : h.processAndAdvance())
            (e.isNoteOn() ? ons : offs).push_back (e.data1);
    EXPECT_EQ (offs, std::vector<int> {});
    EXPECT_EQ (ons, (std::vector<int> { 67, 71, 74 }));
}

TEST_F (HostEvents, PressureOnASnappedKeyGoesToTheNoteItSounds)
{
    h.process ({ TestEvent::on (61, 100, 2) });
    const TestEvent pressure { 10, 0xA1, 61, 77 };
    const TestEvent unheldKeyPressure { 20, 0xA1, 62, 50 };
    EXPECT_EQ (h.process ({ pressure, unheldKeyPressure }),
               (std::vector<TestEvent> { { 10, 0xA1, 60, 77 }, unheldKeyPressure }));
}

TEST_F (HostEvents, AKeyStruckAgainWhileHeldIsReleasedByItsLastNoteOff)
{
    // A sequencer's overlapping notes of one pitch: on, on, off, off.
    EXPECT_EQ (h.process ({ TestEvent::on (61) }), std::vector<TestEvent> { TestEvent::on (60) });
    EXPECT_EQ (h.process ({ TestEvent::on (61, 80) }), std::vector<TestEvent> {});
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> {});
    EXPECT_TRUE (h.processor.isOutputNoteSounding (60));
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });

    // A later stray note-off for 61 is one for a key Korvani does not know: it passes.
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) });
}

TEST_F (HostEvents, AReStrikeNeverCutsTheNoteOfAnotherKey)
{
    // 61 is struck twice; by its first release, 59 sounds 60 too (spread off).
    h.processor.spreadVoicing = false;
    h.process ({ TestEvent::on (61), TestEvent::on (61) });
    h.process ({ TestEvent::off (61) });
    h.process ({ TestEvent::on (59) });

    // Both releases of 61 leave 59's 60 sounding; only 59's release ends it.
    EXPECT_EQ (h.process ({ TestEvent::off (61) }), std::vector<TestEvent> {});
    EXPECT_TRUE (h.processor.isOutputNoteSounding (60));
    EXPECT_EQ (h.process ({ TestEvent::off (59) }), std::vector<TestEvent> { TestEvent::off (60) });
}

TEST_F (HostEvents, EmptyBlocksTakeNoTime)
{
    // An audition note sounds 0.7 s (33600 samples at 48 kHz) however many
    // empty blocks the host slips in between.
    h.playHead.playing = false;
    h.processor.queueAuditionNote (64);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    int offAt = -1;
    for (int block = 0; offAt < 0 && block < 100; ++block)
    {
        for (int i = 0; i < 3; ++i)
        {
            midi.clear();
            h.processor.processBlock (empty, midi);
            EXPECT_TRUE (block == 0 || midi.isEmpty()) << "block " << block;
        }
        for (const auto& e : h.process())
            if (e.isNoteOff())
                offAt = block * h.numSamples + e.sample;
    }
    EXPECT_EQ (offAt, 33600);
}
