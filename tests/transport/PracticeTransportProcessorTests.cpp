#include "transport/PracticeTransport.h"

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    /** The pop loop (C, G, Am, F, one chord a bar) played by the practice
        transport, as the Standalone app plays it: the processor reads the
        transport as its host play head, and the transport moves after each block. */
    struct PracticeTransportProcessor : public ::testing::Test
    {
        static constexpr double kRate = 48000.0;
        static constexpr int kBlock = 512;

        PracticeTransportProcessor()
        {
            selectPattern (h.processor, 0, 4);
            h.processor.setPlayHead (&transport);
        }

        std::vector<TestEvent> block (const std::vector<TestEvent>& input = {})
        {
            auto out = h.process (input);
            transport.advance (kBlock, kRate);
            return out;
        }

        /** Runs empty blocks until the next block starts at or after the beat;
            returns every event that came out on the way. */
        std::vector<TestEvent> runUntil (double beat)
        {
            std::vector<TestEvent> all;
            while (transport.getPpq() < beat)
                for (const auto& e : block())
                    all.push_back (e);
            return all;
        }

        ProcessorHarness h { TestLibrary::popLoopLibrary(), kRate, kBlock };
        PracticeTransport transport;
    };
}

TEST_F (PracticeTransportProcessor, ANoteHeldOverTheBarLineEndsOnItsOwnNoteAndTheNextTakesTheNextChord)
{
    transport.play();
    block();
    ASSERT_TRUE (transport.isPlaying());

    runUntil (2.0);
    EXPECT_EQ (noteOnsIn (block ({ TestEvent::on (61) })), std::vector<int> { 60 });   // C major in bar 1

    EXPECT_TRUE (runUntil (4.5).empty());                    // held over the bar line: nothing new goes out
    EXPECT_EQ (block ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (60) });
    EXPECT_EQ (noteOnsIn (block ({ TestEvent::on (61) })), std::vector<int> { 62 });   // G major in bar 2
    block ({ TestEvent::off (61) });

    runUntil (8.0);
    EXPECT_EQ (noteOnsIn (block ({ TestEvent::on (66) })), std::vector<int> { 64 });   // A minor in bar 3
    EXPECT_EQ (h.processor.currentChordIndex.load(), 2);
}

TEST_F (PracticeTransportProcessor, ProgressionFollowsTheTempoAndLoops)
{
    transport.setTempo (60.0);
    transport.play();
    block();

    // At 60 BPM a bar takes four seconds; the loop of four bars comes round after sixteen.
    struct Step { double beat; int chord; };
    const Step steps[] { { 0.0, 0 }, { 4.1, 1 }, { 8.1, 2 }, { 12.1, 3 }, { 16.1, 0 }, { 20.1, 1 } };
    for (const auto& s : steps)
    {
        runUntil (s.beat);
        block();
        EXPECT_EQ (h.processor.currentChordIndex.load(), s.chord) << s.beat;
    }
}

TEST_F (PracticeTransportProcessor, StoppingReleasesEveryHeldNoteAndPlayStartsOverOnTheFirstChord)
{
    transport.play();
    block();
    runUntil (4.5);
    EXPECT_EQ (noteOnsIn (block ({ TestEvent::on (61) })), std::vector<int> { 62 });

    transport.stop();
    block();                                                  // still playing in this block
    EXPECT_EQ (block(), std::vector<TestEvent> { TestEvent::off (62) });
    EXPECT_EQ (block ({ TestEvent::off (61) }), std::vector<TestEvent> { TestEvent::off (61) });

    transport.play();
    block();
    EXPECT_EQ (noteOnsIn (block ({ TestEvent::on (61) })), std::vector<int> { 60 });
}
