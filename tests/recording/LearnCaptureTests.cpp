/*
 * Checks LearnCapture, which gathers the notes played between starting a capture and its end into
 * beat-timed notes on its own clock, counted from zero at the capture's start. Each test drives it
 * block by block: beginBlock with the beat length of one sample, noteOn and noteOff at sample
 * offsets, then endBlock with the host's position, which is where a loop restart or host stop can
 * end the capture. The editor side reads isActive, takes a one-time finished flag with
 * takeFinished and then the notes with takeCapturedNotes. The last test runs both sides on two
 * threads at once.
 */
#include "processor/recording/LearnCapture.h"
#include "support/MidiFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Note = MidiChordImport::Note;
using MidiFixtures::describe;
using MidiFixtures::sameNotes;

namespace
{
    constexpr int kSamplesPerBeat = 24000;   // 48 kHz at 120 bpm
    constexpr double kBeatsPerSample = 1.0 / kSamplesPerBeat;
    // 12000 samples, which these blocks turn into 0.5 beat on the capture's clock.
    constexpr int kHalfBeat = kSamplesPerBeat / 2;

    /** A block one beat long. */
    RecorderBlock beatBlock (double ppq, bool playing, bool hostJustStopped = false, bool hasPosition = true)
    {
        // Each block is 24000 samples at kBeatsPerSample, exactly one beat, so the ppq of
        // consecutive blocks steps by 1.0 (4.0, 5.0, then 6.0 if nothing jumps).
        RecorderBlock block;
        block.ppq = ppq;
        block.hasPosition = hasPosition;
        block.playing = playing;
        block.hostJustStopped = hostJustStopped;
        block.numSamples = kSamplesPerBeat;
        block.beatsPerSample = kBeatsPerSample;
        return block;
    }


}

TEST (LearnCapture, EndsByItselfOnlyAtALoopRestartOrHostStopAndKeepsHeldKeysEitherWay)
{
    // The first two blocks end at ppq 4.0 and 5.0, and the third block decides the ending: 4.0
    // while playing is a jump back, hostJustStopped is a stop, and a jump back in a block with no
    // host position is expected not to count.
    struct Case { const char* why; RecorderBlock third; bool endsByItself; };
    const std::vector<Case> cases {
        { "loop restart", beatBlock (4.0, true), true },
        { "host stop", beatBlock (6.0, false, true), true },
        { "playing on: the LEARN button ends it", beatBlock (6.0, true), false },
        { "jump back without a host position", beatBlock (4.0, true, false, false), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        LearnCapture learn;
        ASSERT_TRUE (learn.toggle());

        learn.beginBlock (kBeatsPerSample);
        EXPECT_TRUE (learn.isListening());
        learn.noteOn (60, 90, 0);
        learn.noteOn (64, 80, kHalfBeat);
        learn.endBlock (beatBlock (4.0, true));

        learn.beginBlock (kBeatsPerSample);
        // 64 ran from 0.5 beat (kHalfBeat in the first block) to 1.0, the start of the second
        // block.
        learn.noteOff (64, 0);
        learn.endBlock (beatBlock (5.0, true));

        learn.beginBlock (kBeatsPerSample);
        learn.endBlock (c.third);

        EXPECT_EQ (learn.isActive(), ! c.endsByItself);
        // The finished flag is raised here only in the two cases that ended without the editor.
        EXPECT_EQ (learn.takeFinished(), c.endsByItself);
        EXPECT_FALSE (learn.takeFinished()) << "reported once";

        if (! c.endsByItself)
        {
            // toggle returns true when it starts a capture and false when it ends a running one.
            EXPECT_FALSE (learn.toggle());
        }

        // The held 60 ends on the capture's clock: three one-beat blocks.
        const auto notes = learn.takeCapturedNotes();
        // Notes come out in the order they closed: 64 at 1.0 before the held 60, which is closed
        // at 3.0.
        const std::vector<Note> expected { { 0.5, 1.0, 64, 80 }, { 0.0, 3.0, 60, 90 } };
        EXPECT_TRUE (sameNotes (notes, expected)) << describe (notes);
        EXPECT_TRUE (learn.takeCapturedNotes().empty()) << "taking the notes empties the capture";
    }
}

TEST (LearnCapture, UnopenedEmptyAndTooShortNotesAddNothing)
{
    LearnCapture learn;
    learn.toggle();

    learn.beginBlock (kBeatsPerSample);
    learn.noteOff (50, 0);                            // held before learning began
    learn.noteOn (55, 100, 100);
    learn.noteOff (55, 100);                          // ends where it starts
    learn.noteOn (62, 100, kSamplesPerBeat - 960);    // held for 0.04 beat when LEARN ends
    learn.noteOn (200, 100, 0);                       // not a note
    // A stopped block at 0.0 without hostJustStopped is neither a restart nor a stop, so only the
    // toggle below ends this capture.
    learn.endBlock (beatBlock (0.0, false));

    learn.toggle();
    // Ending from the editor still raises the finished flag, even with nothing captured.
    EXPECT_TRUE (learn.takeFinished());
    EXPECT_TRUE (learn.takeCapturedNotes().empty());
}

TEST (LearnCapture, NewCaptureForgetsTheLastOneAndRestartsItsClock)
{
    LearnCapture learn;
    learn.toggle();
    learn.beginBlock (kBeatsPerSample);
    learn.noteOn (60, 100, 0);
    learn.noteOff (60, kHalfBeat);
    learn.noteOn (67, 100, kHalfBeat);                // still held
    learn.endBlock (beatBlock (0.0, false));
    // 67 is left open and the finished flag is never taken.
    learn.toggle();                                   // ended, never completed

    learn.toggle();
    // Starting anew drops the untaken finish of the previous capture.
    EXPECT_FALSE (learn.takeFinished());
    learn.beginBlock (kBeatsPerSample);
    learn.noteOn (64, 70, kHalfBeat);
    learn.noteOff (67, kHalfBeat);                    // the old 67 is forgotten
    learn.endBlock (beatBlock (1.0, false));

    const auto notes = learn.takeCapturedNotes();
    // 64 starts at 0.5 on a clock that began again at zero, and is still held, so it is closed at
    // 1.0, the end of the only block.
    EXPECT_TRUE (sameNotes (notes, { { 0.5, 1.0, 64, 70 } })) << describe (notes);
}

TEST (LearnCapture, KeepsTheFirst4096Notes)
{
    LearnCapture learn;
    learn.toggle();
    learn.beginBlock (kBeatsPerSample);

    // Each note lasts one sample, 2i to 2i+1, cycling through the twelve keys 60 to 71.
    for (int i = 0; i < 5000; ++i)
    {
        learn.noteOn (60 + i % 12, 100, 2 * i);
        learn.noteOff (60 + i % 12, 2 * i + 1);
    }
    learn.noteOn (40, 100, 0);                        // held when LEARN ends: over the cap too

    learn.endBlock (beatBlock (0.0, false));
    learn.toggle();

    const auto notes = learn.takeCapturedNotes();
    ASSERT_EQ (notes.size(), LearnCapture::kMaxCapturedNotes);
    // The 4096th note has index 4095 and starts at sample 8190; its key is 60 + 3 = 63.
    EXPECT_EQ (notes.back().startBeat, 2 * 4095 * kBeatsPerSample);
    EXPECT_EQ (notes.back().noteNumber, 60 + 4095 % 12);
}

//==============================================================================
TEST (LearnCaptureThreads, EveryCaptureEndsExactlyOnceWhoeverEndsIt)
{
    // The audio thread plays notes and restarts its loop now and then, which
    // ends a capture; the editor starts captures, ends some itself and
    // completes every one that ended.
    LearnCapture learn;
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        auto ppq = 0.0;
        auto block = 0;

        while (! done.load())
        {
            learn.beginBlock (kBeatsPerSample);

            if (learn.isListening())
            {
                // Each listening block plays a new key from 48 to 71 at sample 10 and releases the
                // one before it ((block + 23) % 24 is the previous key) at sample 20, so one key
                // is always open across blocks.
                const auto note = 48 + block % 24;
                learn.noteOn (note, 100, 10);
                learn.noteOff (48 + (block + 23) % 24, 20);
            }

            auto b = beatBlock (ppq, true);
            b.numSamples = 480;
            learn.endBlock (b);
            // Each block is 480 samples, 0.02 beat; every fiftieth block jumps back to 0.0, a loop
            // restart that ends any running capture.
            ppq = (++block % 50 == 0) ? 0.0 : ppq + 480 * kBeatsPerSample;
        }
    });

    auto starts = 0, completions = 0, badNotes = 0;

    const auto complete = [&]
    {
        if (! learn.takeFinished())
            return;

        ++completions;
        for (const auto& n : learn.takeCapturedNotes())
            if (! (n.startBeat >= 0.0 && n.startBeat < n.endBeat))
                ++badNotes;
    };

    // An inactive capture is completed before a new one starts, so no finish is left behind; an
    // active one is ended from the editor every fourth round.
    for (int round = 0; round < 3000; ++round)
    {
        if (! learn.isActive())
        {
            complete();
            if (learn.toggle())
                ++starts;
        }
        else if (round % 4 == 0)
        {
            learn.toggle();
        }

        std::this_thread::yield();
        complete();
    }

    done.store (true);
    audio.join();

    if (learn.isActive())
        learn.toggle();
    complete();

    EXPECT_GT (starts, 0);
    // Every started capture, ended by the loop or by the editor, must be reported finished exactly
    // once.
    EXPECT_EQ (completions, starts);
    EXPECT_EQ (badNotes, 0);
}
