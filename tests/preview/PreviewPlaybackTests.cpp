#include "korvani-render/OfflineHost.h"
#include "model/PatternLibrary.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
    // The pop loop at 48 kHz and 120 bpm in 512-sample blocks: a block is
    // 0.0213 beats, a beat 24000 samples, a strum step (0.125 beat) 3000.
    const std::vector<int> cChord { 60, 64, 67 }, gChord { 67, 71, 74 }, amChord { 69, 72, 76 }, fChord { 65, 69, 72 };
    constexpr int kSamplesPerBeat = 24000;

    /** (note, sample) of every note-on, the sample counted from the first block's start. */
    using TimedNotes = std::vector<std::pair<int, int>>;

    TestEvent previewOn (int note) { return TestEvent::on (note, 102); }

    std::vector<int> noteOffsIn (const std::vector<TestEvent>& events)
    {
        std::vector<int> notes;
        for (const auto& e : events)
            if (e.isNoteOff())
                notes.push_back (e.data1);
        return notes;
    }

    /** The pop loop (C, G, Am, F, one bar each) with the preview running. */
    struct PreviewPlayback : public ::testing::Test
    {
        PreviewPlayback()
        {
            selectPattern (h.processor, 0, 4);
            h.processor.startPreview();
        }

        /** Plays blocks from the play head's position on; all output in order. */
        std::vector<TestEvent> playBlocks (int count)
        {
            std::vector<TestEvent> all;
            for (int i = 0; i < count; ++i)
                for (const auto& e : h.processAndAdvance())
                    all.push_back (e);
            return all;
        }

        /** The note-ons of blocks played from the play head's position on, each
            with its sample counted from the first block's start. */
        TimedNotes timedNoteOns (int blocks)
        {
            TimedNotes notes;
            for (int i = 0; i < blocks; ++i)
                for (const auto& e : h.processAndAdvance())
                    if (e.isNoteOn())
                        notes.push_back ({ e.data1, i * h.numSamples + e.sample });
            return notes;
        }

        /** Plays until the play head reaches a beat. */
        std::vector<TestEvent> playUntil (double beat)
        {
            std::vector<TestEvent> all;
            while (h.playHead.ppq < beat)
                for (const auto& e : h.processAndAdvance())
                    all.push_back (e);
            return all;
        }

        ProcessorHarness h;
    };
}

TEST (PreviewLifecycle, ANewInstanceStartsThePreviewAndPrepareToPlayStopsIt)
{
    const TemporaryFolder documents;
    KorvaniMidiFxProcessor processor (TestLibrary::popLoopLibrary(), testProcessorOptions (documents.getFile()));
    EXPECT_TRUE (processor.previewActive.load());

    processor.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor.previewActive.load());
    EXPECT_TRUE (processor.previewSilenceRequested.load());
}

TEST_F (PreviewPlayback, EntersTheLoopAtTheChordUnderThePlayhead)
{
    // A chord that has begun is struck at once; the rest of its strum, and a
    // chord about to begin, sound on the samples they fall on.
    struct Case { const char* name; double ppq; TimedNotes noteOns; };
    const std::vector<Case> cases {
        { "middle of a chord", 2.0, { { 60, 0 }, { 64, 0 }, { 67, 0 } } },
        { "middle of the second chord", 6.0, { { 67, 0 }, { 71, 0 }, { 74, 0 } } },
        { "inside the first chord, before its strum ends", 0.1, { { 60, 0 }, { 64, 600 }, { 67, 3600 } } },
        { "second time round the loop", 18.0, { { 60, 0 }, { 64, 0 }, { 67, 0 } } },
        { "pre-roll wraps into the last chord", -2.0, { { 65, 0 }, { 69, 0 }, { 72, 0 } } },
        { "just before a chord change: waits for it", 3.99, { { 67, 240 }, { 71, 3240 }, { 74, 6240 } } },
        { "just before the loop's end: waits for its start", 15.99, { { 60, 240 }, { 64, 3240 }, { 67, 6240 } } },
    };
    for (const auto& c : cases)
    {
        h.processor.startPreview();
        h.playHead.ppq = c.ppq;
        EXPECT_EQ (timedNoteOns (16), c.noteOns) << c.name;

        h.processor.stopPreview();
        h.process();
    }
}

TEST_F (PreviewPlayback, EditJustBeforeAChordChangeReleasesTheChordAndWaitsForTheNext)
{
    // Before a chord change the new chord is not struck early: it begins on
    // its own sample (240 samples into the block from 3.99).
    struct Case { const char* name; double ppq; int snapMode; int keyOffset; std::vector<int> editBlock; std::vector<int> nextBlocks; };
    const std::vector<Case> cases {
        { "snap mode, mid-chord: strikes again", 2.0, KorvaniMidiFxProcessor::Key, 0, { 60, 62, 64, 65, 67, 69, 71 }, {} },
        { "key, mid-chord: strikes again", 2.0, KorvaniMidiFxProcessor::Chord, 2, { 62, 66, 69 }, {} },
        { "snap mode, 0.01 beat before G", 3.99, KorvaniMidiFxProcessor::Root, 0, { 79 }, {} },
        { "key, 0.01 beat before A", 3.99, KorvaniMidiFxProcessor::Chord, 2, { 69 }, { 73, 76 } },
    };
    for (const auto& c : cases)
    {
        h.processor.snapMode = KorvaniMidiFxProcessor::Chord;
        h.processor.setKeyOffset (0);
        h.processor.startPreview();
        h.playHead.ppq = c.ppq - 1.0;
        ASSERT_EQ (noteOnsIn (h.processAndAdvance()), cChord) << c.name;
        h.playHead.ppq = c.ppq;

        h.processor.snapMode = c.snapMode;
        h.processor.setKeyOffset (c.keyOffset);
        const auto edit = h.processAndAdvance();
        EXPECT_EQ (noteOffsIn (edit), cChord) << c.name;
        EXPECT_EQ (noteOnsIn (edit), c.editBlock) << c.name;
        EXPECT_EQ (noteOnsIn (playBlocks (15)), c.nextBlocks) << c.name;

        h.processor.stopPreview();
        h.process();
    }
}

TEST_F (PreviewPlayback, TheLoopsEndAndItsStartSoundOnTheirSample)
{
    // The block from beat 15.98133 holds beat 16, 448 samples in.
    const std::vector<TestEvent> wrapBlock { TestEvent::off (65, 1, 448), TestEvent::off (69, 1, 448),
                                             TestEvent::off (72, 1, 448), TestEvent::on (60, 102, 1, 448) };

    // The host plays on past the loop's end.
    h.playHead.ppq = 15.0;
    EXPECT_EQ (noteOnsIn (h.processAndAdvance()), fChord);
    playUntil (15.97);
    EXPECT_NEAR (h.playHead.ppq, 15.98133, 0.00001);
    EXPECT_EQ (playBlocks (1), wrapBlock);
    EXPECT_EQ (playBlocks (1), std::vector<TestEvent> {});

    // The host's own loop of four bars (16 to 32) goes on just the same: the
    // block after the host's loop point strikes nothing again.
    playUntil (31.97);
    EXPECT_EQ (playBlocks (1), wrapBlock);
    h.playHead.ppq -= 16.0;
    EXPECT_EQ (playBlocks (1), std::vector<TestEvent> {});
    EXPECT_EQ (noteOnsIn (playUntil (16.3)), (std::vector<int> { 64, 67 }));
}

TEST_F (PreviewPlayback, TempoChangesNeverStrikeTheChordAgain)
{
    // The tempo changes somewhere in a block: the host's next position lies
    // where the new tempo took it, and it reports the new tempo.
    for (const auto newTempo : { 132.0, 108.0, 240.0, 60.0 })
    {
        h.processor.startPreview();
        h.playHead.tempo = 120.0;
        h.playHead.ppq = 2.0;
        ASSERT_EQ (noteOnsIn (h.processAndAdvance()), cChord);

        h.process();
        h.playHead.ppq += h.numSamples * newTempo / 60.0 / 48000.0;
        h.playHead.tempo = newTempo;

        EXPECT_EQ (playUntil (3.9), std::vector<TestEvent> {}) << newTempo << " bpm";
        EXPECT_EQ (noteOnsIn (playUntil (4.3)), gChord) << newTempo << " bpm";

        h.processor.stopPreview();
        h.process();
    }
}

TEST (PreviewTiming, TheSameEventsOnTheSameSamplesAtEveryBlockSize)
{
    // I-V-vi-IV in C over two bars, previewed for eight and a half beats:
    // four chord changes and a loop restart.
    const auto render = [] (int blockSize)
    {
        TemporaryFolder documents;
        KorvaniMidiFxProcessor processor (PatternLibrary::builtIn(), testProcessorOptions (documents.getFile()));
        processor.selectPattern (PatternLibrary::findPatternIndex (processor.getPatternLibrary(), "1564_major_Uplifting-Emotional"));
        processor.internalSound = false;

        OfflineHost::Settings settings;
        settings.blockSize = blockSize;
        settings.startPreview = true;
        OfflineHost host (processor, settings);
        const auto playBeats = 8.5;
        const auto result = host.render ({}, playBeats);

        // Up to the stop, which falls on the first block after it.
        std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> sent;
        for (const auto& e : result.events)
            if (e.sample < host.sampleAtBeat (playBeats))
                sent.push_back ({ e.sample, { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
        return sent;
    };

    const auto reference = render (512);
    ASSERT_GE (reference.size(), 6u);
    using Sent = std::pair<juce::int64, std::vector<juce::uint8>>;
    EXPECT_EQ (reference[0], (Sent { 0, { 0x90, 60, 102 } }));
    EXPECT_EQ (reference[1], (Sent { kSamplesPerBeat / 8, { 0x90, 64, 102 } }));
    EXPECT_EQ (reference[2], (Sent { kSamplesPerBeat / 4, { 0x90, 67, 102 } }));
    EXPECT_EQ (reference[3], (Sent { 2 * kSamplesPerBeat, { 0x80, 60, 0 } }));

    for (const auto blockSize : { 1, 64, 4096 })
        EXPECT_EQ (render (blockSize), reference) << "blocks of " << blockSize;
}

TEST_F (PreviewPlayback, APlayedNoteStopsThePreviewAndSilencesItInTheSameBlock)
{
    h.playHead.ppq = 2.0;
    ASSERT_EQ (noteOnsIn (h.processAndAdvance()), cChord);

    // 61 snaps to 60, which the preview also sounds: the preview's note-off goes first.
    const auto out = h.processAndAdvance ({ TestEvent::on (61) });
    EXPECT_EQ (out, (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (64), TestEvent::off (67), TestEvent::on (60) }));
    EXPECT_FALSE (h.processor.previewActive.load());
    EXPECT_TRUE (h.processor.isOutputNoteSounding (60));
    EXPECT_FALSE (h.processor.isOutputNoteSounding (64));

    EXPECT_EQ (noteOnsIn (playUntil (4.3)), std::vector<int> {});
}

TEST_F (PreviewPlayback, AHeldKeySilencesThePreviewAndReleaseGoesOnWithoutReplaying)
{
    h.processor.stopPreview();
    h.playHead.ppq = 1.0;
    h.process ({ TestEvent::on (61) });
    h.processor.startPreview();

    EXPECT_EQ (noteOnsIn (playUntil (6.5)), std::vector<int> {});
    EXPECT_TRUE (h.processor.previewActive.load());

    const auto release = h.processAndAdvance ({ TestEvent::off (61) });
    EXPECT_EQ (release, std::vector<TestEvent> { TestEvent::off (60) });

    // G (from beat 4) is not struck late; A minor starts on time.
    EXPECT_EQ (noteOnsIn (playUntil (8.5)), amChord);
}

TEST_F (PreviewPlayback, ABoundaryDragRestsThePreviewAndTheEditAppliesAfterIt)
{
    h.playHead.ppq = 2.0;
    ASSERT_EQ (noteOnsIn (h.processAndAdvance()), cChord);

    // What the chord map does on a boundary press.
    h.processor.boundaryDragActive = true;
    h.processor.previewSilenceRequested = true;
    EXPECT_EQ (noteOffsIn (h.processAndAdvance()), cChord);

    h.processor.setKeyOffset (2);
    EXPECT_EQ (playBlocks (5), std::vector<TestEvent> {});

    h.processor.boundaryDragActive = false;
    EXPECT_EQ (h.processAndAdvance(), (std::vector<TestEvent> { previewOn (62), previewOn (66), previewOn (69) }));
}

TEST_F (PreviewPlayback, AfterAHostStopThePlayButtonStrikesTheCurrentChord)
{
    for (const auto stoppedBlocks : { 1, 5 })
    {
        h.processor.startPreview();
        h.playHead.playing = true;
        h.playHead.ppq = 5.0;
        ASSERT_EQ (noteOnsIn (h.processAndAdvance()), gChord);
        playUntil (6.0);

        h.playHead.playing = false;
        EXPECT_EQ (noteOffsIn (h.process()), gChord) << stoppedBlocks;
        for (int i = 1; i < stoppedBlocks; ++i)
            EXPECT_EQ (h.process(), std::vector<TestEvent> {}) << stoppedBlocks;
        EXPECT_FALSE (h.processor.isOutputNoteSounding (67));

        h.playHead.playing = true;
        EXPECT_EQ (h.processAndAdvance(), (std::vector<TestEvent> { previewOn (67), previewOn (71), previewOn (74) }))
            << "stopped for " << stoppedBlocks << " blocks";
        EXPECT_TRUE (h.processor.isOutputNoteSounding (67));
    }
}

TEST_F (PreviewPlayback, StoppingEndsItsNotesInTheNextBlockAndNothingFollows)
{
    h.playHead.ppq = 2.0;
    ASSERT_EQ (noteOnsIn (h.processAndAdvance()), cChord);

    h.processor.stopPreview();
    EXPECT_EQ (h.processAndAdvance(), (std::vector<TestEvent> { TestEvent::off (60), TestEvent::off (64), TestEvent::off (67) }));
    EXPECT_EQ (playUntil (8.5), std::vector<TestEvent> {});
    for (const auto note : cChord)
        EXPECT_FALSE (h.processor.isOutputNoteSounding (note));
}

TEST_F (PreviewPlayback, AHostJumpEntersAgainInsteadOfStrikingEverythingBetween)
{
    struct Case { const char* name; double from; double to; std::vector<int> offs; std::vector<int> ons; };
    const std::vector<Case> cases {
        // a two-bar host loop over the four-bar progression jumps from beat 8 back to 0
        // (the rest of C's strum follows on its own beats)
        { "short host loop", 7.9, 0.0, gChord, { 60 } },
        // a click forward in the host's timeline, into A minor
        { "click forward", 2.0, 9.0, cChord, amChord },
        // a click backward within the same chord strikes it again
        { "click back", 6.0, 4.5, gChord, gChord },
    };
    for (const auto& c : cases)
    {
        h.processor.stopPreview();
        h.process();
        h.processor.startPreview();
        h.playHead.ppq = c.from;
        playBlocks (3);

        h.playHead.ppq = c.to;
        const auto out = h.processAndAdvance();
        EXPECT_EQ (noteOffsIn (out), c.offs) << c.name;
        EXPECT_EQ (noteOnsIn (out), c.ons) << c.name;
        for (const auto& e : out)
            EXPECT_EQ (e.sample, 0) << c.name;
    }
}
