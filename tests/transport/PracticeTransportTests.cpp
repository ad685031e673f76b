/*
 * Tests a transport that the program reads as a host play head. Play, stop and tempo changes may
 * be requested at any moment, but each takes effect only at the next advance, so a block always
 * sees one consistent position. advance turns a block's samples into quarter-note beats at the
 * current tempo and rate, and stopping sends the position back to zero. The tests also cover tempo
 * limits, blocks that must move nothing, bar and beat numbers counted from one, and requests made
 * from another thread while blocks run.
 */
#include "transport/PracticeTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
    // These helpers dereference the optionals directly, so they expect the transport to report a
    // position with ppq and tempo every time.
    double ppqOf (const PracticeTransport& t) { return *t.getPosition()->getPpqPosition(); }
    bool playingOf (const PracticeTransport& t) { return t.getPosition()->getIsPlaying(); }
    double bpmOf (const PracticeTransport& t) { return *t.getPosition()->getBpm(); }
}

TEST (PracticeTransport, StoppedAtBarOneUntilPlayTakesEffectAfterTheBlock)
{
    PracticeTransport t;
    EXPECT_FALSE (playingOf (t));
    EXPECT_EQ (ppqOf (t), 0.0);
    EXPECT_EQ (bpmOf (t), 120.0);

    t.advance (512, 48000.0);                      // stopped: nothing moves
    EXPECT_EQ (ppqOf (t), 0.0);

    t.play();
    EXPECT_TRUE (t.isPlayRequested());
    EXPECT_FALSE (playingOf (t));                  // the block running now keeps its state
    t.advance (512, 48000.0);
    EXPECT_TRUE (playingOf (t));
    EXPECT_EQ (ppqOf (t), 0.0);                    // the first block played starts on bar 1, beat 1
}

TEST (PracticeTransport, CountsTheSamplesOfEveryBlockAtTheTempoAndRate)
{
    struct Case { double tempo; double rate; int blockSize; int blocks; };
    const Case cases[] {
        { 120.0, 48000.0, 512, 2000 },
        { 90.0, 44100.0, 441, 3000 },
        { 300.0, 96000.0, 64, 20000 },
        { 20.0, 22050.0, 1024, 500 },
        { 137.5, 44100.0, 1, 44100 },
    };
    for (const auto& c : cases)
    {
        PracticeTransport t;
        t.setTempo (c.tempo);
        t.play();
        // This first advance only applies the play request and leaves ppq at 0, so block k starts
        // at k * beatsPerBlock.
        t.advance (c.blockSize, c.rate);

        // For example, 512 samples at 120 BPM and 48 kHz are 512 * 120 / 60 / 48000 = 0.021333
        // beat.
        const auto beatsPerBlock = c.blockSize * c.tempo / 60.0 / c.rate;
        for (int k = 0; k < c.blocks; ++k)
        {
            const auto expected = k * beatsPerBlock;
            // The tolerance grows with the position, so rounding that builds up over thousands of
            // summed blocks is allowed only in relative terms.
            ASSERT_NEAR (ppqOf (t), expected, 1.0e-9 * (1.0 + expected)) << "tempo " << c.tempo << " block " << k;
            ASSERT_TRUE (playingOf (t));
            t.advance (c.blockSize, c.rate);
        }
        const auto end = c.blocks * beatsPerBlock;
        EXPECT_NEAR (ppqOf (t), end, 1.0e-9 * (1.0 + end));
        // The sample count is an exact integer sum: for example, 2000 blocks of 512 give 1024000.
        EXPECT_EQ (*t.getPosition()->getTimeInSamples(), (juce::int64) c.blocks * c.blockSize);
        // Bars are four beats long, so a position of 37.5 puts the last bar start at 36.
        EXPECT_EQ (*t.getPosition()->getPpqPositionOfLastBarStart(), std::floor (ppqOf (t) / 4.0) * 4.0);
    }
}

TEST (PracticeTransport, OneMinuteAtAnyTempoIsThatManyBeats)
{
    for (const double tempo : { 20.0, 60.0, 120.0, 173.0, 300.0 })
    {
        PracticeTransport t;
        t.setTempo (tempo);
        t.play();
        // This advance only starts playback without moving the position.
        t.advance (256, 44100.0);
        // 60 * 44100 / 256 = 10335 full blocks, and 60 * 44100 % 256 = 240 samples remain.
        // Together they make exactly 2646000 samples, one minute, so ppq must equal the tempo.
        for (int i = 0; i < 60 * 44100 / 256; ++i)
            t.advance (256, 44100.0);
        t.advance (60 * 44100 % 256, 44100.0);
        EXPECT_NEAR (ppqOf (t), tempo, 1.0e-7) << tempo;
    }
}

TEST (PracticeTransport, StopGoesBackToTheStartAndPlayCountsFromBarOneAgain)
{
    PracticeTransport t;
    t.play();
    for (int i = 0; i < 100; ++i)
        t.advance (480, 48000.0);
    EXPECT_GT (ppqOf (t), 1.0);

    t.stop();
    // Like play, stop only takes effect at the next advance.
    EXPECT_TRUE (playingOf (t));
    t.advance (480, 48000.0);
    EXPECT_FALSE (playingOf (t));
    EXPECT_EQ (ppqOf (t), 0.0);
    t.advance (480, 48000.0);
    EXPECT_EQ (ppqOf (t), 0.0);

    t.togglePlaying();
    t.advance (480, 48000.0);
    EXPECT_TRUE (playingOf (t));
    EXPECT_EQ (ppqOf (t), 0.0);
    t.advance (480, 48000.0);
    // 480 samples at 120 BPM and 48 kHz are 480 * 2 / 48000 = 0.02 beat.
    EXPECT_NEAR (ppqOf (t), 0.02, 1.0e-12);

    t.togglePlaying();
    t.advance (480, 48000.0);
    EXPECT_FALSE (playingOf (t));
}

TEST (PracticeTransport, StopAndPlayWithinOneBlockStillStartsAgain)
{
    PracticeTransport t;
    t.play();
    for (int i = 0; i < 50; ++i)
        t.advance (512, 48000.0);
    ASSERT_GT (ppqOf (t), 0.5);

    t.stop();
    t.play();
    // After a stop and a play in the same block, the later request wins, but the position still
    // goes back to zero.
    t.advance (512, 48000.0);
    EXPECT_TRUE (playingOf (t));
    EXPECT_EQ (ppqOf (t), 0.0);
}

TEST (PracticeTransport, TempoChangeWhilePlayingContinuesFromThePositionReached)
{
    PracticeTransport t;
    t.play();
    t.advance (500, 50000.0);
    for (int i = 0; i < 100; ++i)          // 100 blocks of 0.02 beat at 120
        t.advance (500, 50000.0);
    // 100 blocks of 500 * 2 / 50000 = 0.02 beat make 2.0.
    ASSERT_NEAR (ppqOf (t), 2.0, 1.0e-12);

    t.setTempo (60.0);
    EXPECT_EQ (bpmOf (t), 120.0);          // the next block still runs at the old tempo...
    t.advance (500, 50000.0);
    EXPECT_NEAR (ppqOf (t), 2.02, 1.0e-12);
    EXPECT_EQ (bpmOf (t), 60.0);           // ...and the one after at the new one
    for (int i = 0; i < 100; ++i)
        t.advance (500, 50000.0);
    // At 60 BPM each block is 0.01 beat, so 100 blocks add 1.0 to 2.02.
    EXPECT_NEAR (ppqOf (t), 3.02, 1.0e-12);
    EXPECT_TRUE (playingOf (t));
}

TEST (PracticeTransport, TempoIsLimitedAndNonsenseIgnored)
{
    struct Case { double asked; double kept; };
    const Case cases[] {
        { 19.0, 20.0 }, { 20.0, 20.0 }, { 300.0, 300.0 }, { 301.0, 300.0 }, { -5.0, 20.0 },
        { 1.0e9, 300.0 }, { 97.25, 97.25 },
        { std::nan (""), 97.25 }, { HUGE_VAL, 97.25 }, { -HUGE_VAL, 97.25 },
    };
    // One transport serves every case, so a NaN or infinite request must leave the tempo kept
    // before it, 97.25, while finite values clamp to the range 20 to 300, negative ones included.
    PracticeTransport t;
    for (const auto& c : cases)
    {
        t.setTempo (c.asked);
        EXPECT_EQ (t.getTempo(), c.kept) << c.asked;
        // The new tempo shows in the reported position only after an advance.
        t.advance (64, 48000.0);
        EXPECT_EQ (bpmOf (t), c.kept) << c.asked;
    }
}

TEST (PracticeTransport, UnusableBlocksMoveNothing)
{
    PracticeTransport t;
    t.play();
    // Only this advance moves the transport, and it just starts playback. Zero, negative, NaN and
    // infinite rates, and zero or negative sample counts, must then leave ppq at 0 with playback
    // still on.
    t.advance (512, 48000.0);
    for (const double rate : { 0.0, -44100.0, std::nan (""), HUGE_VAL })
        t.advance (512, rate);
    t.advance (0, 48000.0);
    t.advance (-512, 48000.0);
    EXPECT_EQ (ppqOf (t), 0.0);
    EXPECT_TRUE (playingOf (t));
}

TEST (PracticeTransport, BarAndBeatCountFromOne)
{
    struct Case { double ppq; int bar; int beat; };
    const Case cases[] {
        { 0.0, 1, 1 }, { 0.99, 1, 1 }, { 1.0, 1, 2 }, { 3.999, 1, 4 }, { 4.0, 2, 1 },
        { 4.0 - 1.0e-12, 2, 1 },          // a rounding error short of the bar line
        { 37.5, 10, 2 }, { -1.0, 1, 1 }, { std::nan (""), 1, 1 },
    };
    // With four beats to the bar, 37.5 is 9 full bars plus 1.5 beats, which gives bar 10, beat 2.
    // Negative and NaN positions give bar 1, beat 1.
    for (const auto& c : cases)
        EXPECT_EQ (PracticeTransport::barAndBeatAt (c.ppq), (PracticeTransport::BarAndBeat { c.bar, c.beat })) << c.ppq;
}

TEST (PracticeTransportThreads, RequestsFromTheMessageThreadDuringAudioBlocksLeaveAConsistentPosition)
{
    // An audio thread reads the position and advances 64 samples at a time, 200000 times, while
    // this thread keeps changing the tempo and toggling playback.
    PracticeTransport t;
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        double last = 0.0;
        bool wasPlaying = false;
        for (int i = 0; i < 200000; ++i)
        {
            const auto position = t.getPosition();
            const auto ppq = *position->getPpqPosition();
            const auto isPlaying = position->getIsPlaying();
            // Playing, the position only grows, by at most one block at the fastest tempo.
            if (wasPlaying && isPlaying && ppq != 0.0)
            {
                // At most 64 * 300 / 60 / 48000 = 0.00667 beat per block. A ppq of 0 is skipped
                // because a stop and play within one block restart at zero while still playing.
                ASSERT_TRUE (ppq >= last && ppq - last <= 64 * 300.0 / 60.0 / 48000.0 + 1.0e-12) << last << " " << ppq;
            }
            ASSERT_GE (*position->getBpm(), PracticeTransport::kMinTempo);
            ASSERT_LE (*position->getBpm(), PracticeTransport::kMaxTempo);
            last = ppq;
            wasPlaying = isPlaying;
            t.advance (64, 48000.0);
        }
        done = true;
    });
    for (int i = 0; ! done; ++i)
    {
        // i % 281 runs from 0 to 280, so the requested tempos stay within 20 to 300.
        t.setTempo (20.0 + (i % 281));
        if (i % 7 == 0)
            t.togglePlaying();
        std::this_thread::yield();
    }
    audio.join();
}
