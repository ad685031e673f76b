#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    // The pop loop at 48 kHz and 120 bpm in 512-sample blocks: a block is 0.0213 beats.
    const std::vector<int> cChord { 60, 64, 67 }, gChord { 67, 71, 74 }, amChord { 69, 72, 76 }, fChord { 65, 69, 72 };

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
    struct Case { const char* name; double ppq; std::vector<int> firstBlock; std::vector<int> nextBlocks; };
    const std::vector<Case> cases {
        { "middle of a chord", 2.0, cChord, {} },
        { "middle of the second chord", 6.0, gChord, {} },
        { "inside the first chord, before its strum ends", 0.1, { 60 }, { 64, 67 } },
        { "second time round the loop", 18.0, cChord, {} },
        { "pre-roll wraps into the last chord", -2.0, fChord, {} },
        { "just before a chord change: waits for it", 3.99, {}, gChord },
        { "just before the loop's end: waits for its start", 15.99, {}, cChord },
    };
    for (const auto& c : cases)
    {
        h.processor.startPreview();
        h.playHead.ppq = c.ppq;

        const auto first = h.processAndAdvance();
        EXPECT_EQ (noteOnsIn (first), c.firstBlock) << c.name;
        for (const auto& e : first)
            EXPECT_EQ (e.sample, 0) << c.name;

        EXPECT_EQ (noteOnsIn (playBlocks (15)), c.nextBlocks) << c.name;

        h.processor.stopPreview();
        h.process();
    }
}

TEST_F (PreviewPlayback, EditJustBeforeAChordChangeReleasesTheChordAndWaitsForTheNext)
{
    struct Case { const char* name; double ppq; int snapMode; int keyOffset; std::vector<int> editBlock; std::vector<int> nextBlocks; };
    const std::vector<Case> cases {
        { "snap mode, mid-chord: strikes again", 2.0, KorvaniMidiFxProcessor::Key, 0, { 60, 62, 64, 65, 67, 69, 71 }, {} },
        { "key, mid-chord: strikes again", 2.0, KorvaniMidiFxProcessor::Chord, 2, { 62, 66, 69 }, {} },
        { "snap mode, 0.01 beat before G", 3.99, KorvaniMidiFxProcessor::Root, 0, {}, { 79 } },
        { "key, 0.01 beat before A", 3.99, KorvaniMidiFxProcessor::Chord, 2, {}, { 69, 73, 76 } },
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

TEST_F (PreviewPlayback, LoopWrapSendsTheLoopsEndAndItsStartInOneBlock)
{
    const std::vector<TestEvent> wrapBlock { TestEvent::off (65), TestEvent::off (69), TestEvent::off (72), previewOn (60) };

    // The host plays on past the loop's end.
    h.playHead.ppq = 15.0;
    EXPECT_EQ (noteOnsIn (h.processAndAdvance()), fChord);
    playUntil (15.97);
    EXPECT_EQ (playBlocks (1), std::vector<TestEvent> {}); // the block from 15.981

    EXPECT_EQ (playBlocks (1), wrapBlock);

    // The host's own loop jumps back to the start.
    playUntil (31.98);
    h.playHead.ppq = 16.0;
    EXPECT_EQ (h.processAndAdvance(), wrapBlock);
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
