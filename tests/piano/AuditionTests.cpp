#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    TestEvent auditionOn (int note) { return TestEvent::on (note, 96); }

    /** A stopped host, so only audition notes come out. */
    struct Audition : public ::testing::Test
    {
        Audition() { h.playHead.playing = false; }

        /** Blocks until a note-off for note; its position counted in samples
            from the start of the next block, or -1 when none comes within limit. */
        int samplesUntilNoteOff (int note, int limitSamples)
        {
            for (int start = 0; start < limitSamples; start += h.numSamples)
                for (const auto& e : h.process())
                    if (e.isNoteOff() && e.data1 == note)
                        return start + e.sample;
            return -1;
        }

        ProcessorHarness h;
    };
}

TEST (AuditionTiming, TheNoteOffFallsSevenTenthsOfASecondAfterTheNoteOn)
{
    struct Case { double sampleRate; int blockSize; int expectedSamples; };
    const std::vector<Case> cases {
        { 44100.0, 512, 30870 },   // in block 60, at sample 150
        { 48000.0, 512, 33600 },
        { 48000.0, 100, 33600 },   // the last block ends exactly on it
    };
    for (const auto& c : cases)
    {
        ProcessorHarness h (TestLibrary::popLoopLibrary(), c.sampleRate, c.blockSize);
        h.playHead.playing = false;
        ASSERT_TRUE (h.processor.queueAuditionNote (64));
        EXPECT_EQ (h.process(), std::vector<TestEvent> { auditionOn (64) });

        int offAt = -1;
        for (int block = 1; offAt < 0 && block * c.blockSize < 40000; ++block)
            for (const auto& e : h.process())
            {
                EXPECT_TRUE (e.status == 0x80 && e.data1 == 64 && e.data2 == 0) << e << " at block " << block;
                offAt = block * c.blockSize + e.sample;
            }
        EXPECT_EQ (offAt, c.expectedSamples) << c.sampleRate << " Hz, blocks of " << c.blockSize;
    }
}

TEST_F (Audition, ClickingASoundingNoteAgainStrikesItAgainInTheSameEntry)
{
    h.processor.queueAuditionNote (64);
    h.process();
    for (int block = 0; block < 20; ++block)
        h.process();

    h.processor.queueAuditionNote (64);
    EXPECT_EQ (h.process(), (std::vector<TestEvent> { TestEvent::off (64), auditionOn (64) }));

    // One note-off, 0.7 s after the second strike, and no other.
    EXPECT_EQ (samplesUntilNoteOff (64, 40000), 33600 - h.numSamples);
    EXPECT_EQ (samplesUntilNoteOff (64, 40000), -1);
}

TEST_F (Audition, FifteenNotesWaitAndTheSeventeenthSoundingNoteIsDropped)
{
    for (int note = 40; note < 55; ++note)
        EXPECT_TRUE (h.processor.queueAuditionNote (note));
    EXPECT_FALSE (h.processor.queueAuditionNote (55)) << "one slot always stays empty";
    EXPECT_FALSE (h.processor.queueAuditionNote (128));
    EXPECT_FALSE (h.processor.queueAuditionNote (-1));
    EXPECT_EQ (noteOnsIn (h.process()).size(), 15u);

    EXPECT_TRUE (h.processor.queueAuditionNote (55));
    EXPECT_TRUE (h.processor.queueAuditionNote (56));
    EXPECT_EQ (h.process(), std::vector<TestEvent> { auditionOn (55) });

    int noteOffs = 0;
    for (int block = 0; block < 80; ++block)
        for (const auto& e : h.process())
        {
            EXPECT_NE (e.data1, 56);
            noteOffs += e.isNoteOff() ? 1 : 0;
        }
    EXPECT_EQ (noteOffs, 16);
}

TEST_F (Audition, PrepareToPlayEndsTheSoundingNoteAndForgetsWaitingOnes)
{
    h.processor.queueAuditionNote (60);
    h.process();
    h.processor.queueAuditionNote (62);

    // The sounding note ends at the start of the next block, once; the
    // waiting one never sounds.
    h.processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (h.process(), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_EQ (samplesUntilNoteOff (60, 40000), -1);
    EXPECT_EQ (samplesUntilNoteOff (62, 40000), -1);
}
