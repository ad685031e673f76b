// The audio thread must never touch the heap: an allocation can take the
// allocator's lock or go to the system for memory, and the host's audio
// callback then misses its deadline. These tests count every allocation and
// free inside processBlock while a host-like loop plays a steady stream of
// blocks through each part of the block loop.
#include "realtime/RealtimeHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
    constexpr int kSteadyBlocks = 3000;
    constexpr std::array<int, 5> kBlockSizes { 64, 128, 256, 441, 512 };

    /** What a run saw besides allocations: proof that the path under test was taken. */
    struct Evidence
    {
        int noteOnsOut = 0;
        int auditionNoteOnsOut = 0;     // channel 1, velocity 96
        int mostNotesSounding = 0;
        float audioPeak = 0.0f;
    };

    struct Scenario
    {
        const char* name;
        /** At most this many keys down at once. */
        int keysDown;
        /** Message thread, before the first block. */
        std::function<void (RealtimeHost&)> setUp;
        /** Message-thread work between blocks and the next block's input. */
        std::function<std::vector<TestEvent> (RealtimeHost&, RandomPlayer&, int block, int numSamples)> nextBlock;
        /** Checks that the run really went through the part it is about. */
        std::function<void (RealtimeHost&, const Evidence&)> check;
    };

    std::ostream& operator<< (std::ostream& os, const Scenario& s) { return os << s.name; }

    /** The pop loop, four bars; the piano off unless a scenario wants it, so
        each scenario counts its own part of the block loop. */
    void basicSetUp (RealtimeHost& host)
    {
        selectPattern (host.processor, 0, 4);
        host.processor.internalSound = false;
        host.playHead.playing = true;
        host.playHead.ppq = 0.0;
    }

    /** The host loops the pattern's 16 beats, as a host loop over four bars does. */
    void loopAtSixteenBeats (RealtimeHost& host)
    {
        if (host.playHead.ppq >= 16.0)
            host.playHead.ppq -= 16.0;
    }

    /** Stops, restarts, jumps and loops, now and then. */
    void moveTransportAtRandom (RealtimeHost& host, std::mt19937& random)
    {
        switch (random() % 80)
        {
            case 0: host.playHead.playing = ! host.playHead.playing; break;
            case 1: host.playHead.ppq = (double) (random() % 64) * 0.25; break;
            case 2: host.playHead.hasPpq = false; break;
            default: host.playHead.hasPpq = true; break;
        }
        loopAtSixteenBeats (host);
    }

    /** Shift, spread and MAP change as the user clicks them during playing. */
    void changeSnapSettingsAtRandom (RealtimeHost& host, std::mt19937& random)
    {
        switch (random() % 60)
        {
            case 0: host.processor.snapShift += (int) (random() % 5) - 2; break;
            case 1: host.processor.spreadVoicing = ! host.processor.spreadVoicing; break;
            case 2: host.processor.bypassed = random() % 4 == 0; break;
            default: break;
        }
    }

    const std::vector<Scenario>& scenarios()
    {
        static const std::vector<Scenario> table {
            { "SnappedNotesWithShiftSpreadAndSnapModes", 8,
              basicSetUp,
              [] (RealtimeHost& host, RandomPlayer& player, int block, int numSamples)
              {
                  changeSnapSettingsAtRandom (host, player.generator());
                  if (block % 400 == 399)
                      host.processor.snapMode = (host.processor.snapMode.load() + 1) % 3;
                  return player.nextBlock (numSamples);
              },
              [] (RealtimeHost&, const Evidence& seen) { EXPECT_GT (seen.noteOnsOut, 1000); } },

            { "HostStopsJumpsAndLoopsWithKeysDown", 8,
              basicSetUp,
              [] (RealtimeHost& host, RandomPlayer& player, int, int numSamples)
              {
                  moveTransportAtRandom (host, player.generator());
                  return player.nextBlock (numSamples);
              },
              [] (RealtimeHost&, const Evidence& seen) { EXPECT_GT (seen.noteOnsOut, 1000); } },

            { "HostBypassResetAndPanicWithEverythingSounding", 8,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.internalSound = true;
                  host.processor.startPreview();
              },
              [] (RealtimeHost& host, RandomPlayer& player, int block, int numSamples)
              {
                  auto& random = player.generator();
                  if (block % 40 == 0)
                      host.bypassing = ! host.bypassing;
                  if (block % 97 == 0)
                      host.processor.reset();
                  if (block % 7 == 0)
                      host.processor.queueAuditionNote (36 + (int) (random() % 48));
                  if (block % 150 == 0 && ! host.processor.previewActive.load())
                      host.processor.startPreview();

                  auto input = player.nextBlock (numSamples, 4);
                  if (block % 13 == 0)
                      input.insert (input.begin(), { 0, 0xB0 | (int) (random() % 2), block % 2 == 0 ? 123 : 120, 0 });
                  return input;
              },
              [] (RealtimeHost&, const Evidence& seen)
              {
                  EXPECT_GT (seen.noteOnsOut, 1000);
                  EXPECT_GT (seen.auditionNoteOnsOut, 100);
                  EXPECT_GT (seen.audioPeak, 0.05f);
              } },

            { "PreviewPlayingThroughLoopsStopsAndJumps", 8,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.startPreview();
              },
              [] (RealtimeHost& host, RandomPlayer& player, int, int)
              {
                  moveTransportAtRandom (host, player.generator());
                  return std::vector<TestEvent> {};
              },
              [] (RealtimeHost& host, const Evidence& seen)
              {
                  EXPECT_TRUE (host.processor.previewActive.load());
                  EXPECT_GT (seen.noteOnsOut, 100);
              } },

            { "PianoRenderingSixteenVoicesAndStealing", 24,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.internalSound = true;
              },
              [] (RealtimeHost&, RandomPlayer& player, int, int numSamples)
              {
                  return player.nextBlock (numSamples, 8);
              },
              [] (RealtimeHost&, const Evidence& seen)
              {
                  EXPECT_GT (seen.mostNotesSounding, 16); // more notes than voices: voices were stolen
                  EXPECT_GT (seen.audioPeak, 0.05f);
              } },

            { "AuditionNotesQueuedWhilePlaying", 8,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.internalSound = true;
              },
              [] (RealtimeHost& host, RandomPlayer& player, int block, int numSamples)
              {
                  auto& random = player.generator();
                  // Mostly single clicks, and now and then more than the queue holds.
                  const auto clicks = block % 500 == 250 ? 20 : (block % 6 == 0 ? 1 + (int) (random() % 3) : 0);
                  for (int i = 0; i < clicks; ++i)
                      host.processor.queueAuditionNote (36 + (int) (random() % 48));
                  return player.nextBlock (numSamples, 2);
              },
              [] (RealtimeHost&, const Evidence& seen)
              {
                  EXPECT_GT (seen.auditionNoteOnsOut, 500);
                  EXPECT_GT (seen.audioPeak, 0.05f);
              } },

            { "LongTakeRecording", 8,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.startRecording();
              },
              [] (RealtimeHost&, RandomPlayer& player, int, int numSamples)
              {
                  return player.nextBlock (numSamples, 8);
              },
              [] (RealtimeHost& host, const Evidence&)
              {
                  EXPECT_TRUE (host.processor.isRecording());
                  EXPECT_GT (host.processor.getRecordedNotes().size(), 4000u);
              } },

            { "LearnCapture", 8,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  ASSERT_TRUE (host.processor.toggleLearn());
              },
              [] (RealtimeHost&, RandomPlayer& player, int, int numSamples)
              {
                  return player.nextBlock (numSamples);
              },
              [] (RealtimeHost& host, const Evidence&)
              {
                  ASSERT_TRUE (host.processor.isLearnActive());
                  host.processor.toggleLearn();
                  EXPECT_GT (host.processor.completeFinishedLearn().chordsApplied, 0);
              } },

            { "EverythingAtOnce", 12,
              [] (RealtimeHost& host)
              {
                  basicSetUp (host);
                  host.processor.internalSound = true;
                  host.processor.startPreview();
                  host.processor.startRecording();
                  host.processor.toggleLearn();
              },
              [] (RealtimeHost& host, RandomPlayer& player, int block, int numSamples)
              {
                  auto& random = player.generator();
                  auto& p = host.processor;
                  moveTransportAtRandom (host, random);
                  changeSnapSettingsAtRandom (host, random);

                  // The editor's buttons: each of these ends by itself (a played
                  // note stops the preview, a loop restart ends the take and the
                  // capture), so they are switched on again now and then.
                  if (block % 150 == 0 && ! p.previewActive.load())
                      p.startPreview();
                  if (block % 200 == 0 && ! p.isRecording())
                      p.startRecording();
                  if (block % 250 == 0 && ! p.isLearnActive())
                      p.toggleLearn(); // not completed: that would be an edit of the progression
                  if (block % 9 == 0)
                      p.queueAuditionNote (36 + (int) (random() % 48));

                  // Long silences let the preview play.
                  return (block / 100) % 2 == 0 ? player.nextBlock (numSamples, 6) : std::vector<TestEvent> {};
              },
              [] (RealtimeHost&, const Evidence& seen)
              {
                  EXPECT_GT (seen.noteOnsOut, 1000);
                  EXPECT_GT (seen.auditionNoteOnsOut, 100);
              } },
        };
        return table;
    }

    struct AudioThreadAllocations : public ::testing::TestWithParam<Scenario> {};
}

TEST (AllocationCounter, SeesMallocNewAndAGrowingMidiBuffer)
{
    ASSERT_TRUE (AllocationCounter::isWorking());

    // JUCE grows a MidiBuffer with realloc: the counter must see that too.
    juce::MidiBuffer midi;
    AllocationCounter::Counts counts;
    {
        const AllocationCounter::Scope scope;
        for (int i = 0; i < 200; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        counts = scope.counts();
    }
    EXPECT_GT (counts.allocations, 0u);

    // Only the thread with a scope open is counted.
    std::atomic<bool> go { false }, done { false };
    std::thread other ([&]
    {
        while (! go.load())
            std::this_thread::yield();
        int* volatile numbers = new int[1000];
        delete[] numbers;
        done.store (true);
    });

    {
        const AllocationCounter::Scope scope;
        go.store (true);
        while (! done.load())
            std::this_thread::yield();
        EXPECT_EQ (scope.counts().total(), 0u);
    }
    other.join();
}

TEST_P (AudioThreadAllocations, SteadyBlocksNeverTouchTheHeap)
{
    const auto& scenario = GetParam();
    RealtimeHost host;
    RandomPlayer player (20240611u, scenario.keysDown);
    ASSERT_TRUE (AllocationCounter::isWorking());

    scenario.setUp (host);

    Evidence seen;
    SoundingNotes sounding;
    AllocationCounter::Counts warmUp, steady;
    auto blocksThatAllocated = 0;
    auto firstBlockThatAllocated = -1;

    for (int block = 0; block <= kSteadyBlocks; ++block)
    {
        const auto numSamples = kBlockSizes[player.generator()() % kBlockSizes.size()];
        const auto input = scenario.nextBlock (host, player, block, numSamples);
        const auto counts = host.runBlock (input, numSamples);

        if (block == 0)
        {
            warmUp = counts;
        }
        else if (counts.total() > 0)
        {
            steady += counts;
            ++blocksThatAllocated;
            if (firstBlockThatAllocated < 0)
                firstBlockThatAllocated = block;
        }

        for (const auto& e : host.lastOutput())
        {
            if (e.isNoteOn())
            {
                ++seen.noteOnsOut;
                if (e.status == 0x90 && e.data2 == 96)
                    ++seen.auditionNoteOnsOut;
            }
        }
        sounding.track (host.lastOutput());
        seen.mostNotesSounding = std::max (seen.mostNotesSounding, sounding.count());
        seen.audioPeak = std::max (seen.audioPeak, host.audioBuffer().getMagnitude (0, numSamples));
    }

    RecordProperty ("warmUpAllocations", std::to_string (warmUp.allocations));
    RecordProperty ("steadyAllocations", std::to_string (steady.allocations));
    RecordProperty ("steadyFrees", std::to_string (steady.deallocations));

    EXPECT_EQ (steady.total(), 0u)
        << scenario.name << ": " << steady.allocations << " allocations and " << steady.deallocations
        << " frees in " << blocksThatAllocated << " of " << kSteadyBlocks << " blocks after the warm-up,"
        << " the first in block " << firstBlockThatAllocated
        << " (the warm-up block made " << warmUp.allocations << " allocations)";

    scenario.check (host, seen);
}

INSTANTIATE_TEST_SUITE_P (Scenarios, AudioThreadAllocations, ::testing::ValuesIn (scenarios()),
                          [] (const ::testing::TestParamInfo<Scenario>& paramInfo) { return std::string (paramInfo.param.name); });

/** An edit of the progression or the snap mode reaches the running preview
    as a schedule built on the message thread: no block allocates or frees,
    not even the first one after the edit, which takes the new schedule. */
TEST (AudioThreadAllocationsAfterEdits, NoBlockAllocatesNotEvenTheOneThatTakesTheNewSchedule)
{
    struct Edit { const char* what; std::function<void (KorvaniMidiFxProcessor&)> apply; };
    const std::vector<Edit> edits {
        { "key", [] (KorvaniMidiFxProcessor& p) { p.setKeyOffset (5); } },
        { "snap mode", [] (KorvaniMidiFxProcessor& p) { p.snapMode = (int) KorvaniMidiFxProcessor::Root; } },
        { "loop length", [] (KorvaniMidiFxProcessor& p) { p.setLoopBars (8); } },
        { "pattern", [] (KorvaniMidiFxProcessor& p) { p.selectPattern (1); } },
        { "custom chords", [] (KorvaniMidiFxProcessor& p) { p.forkCurrentPatternIntoCustom(); p.setUseCustomProgression (true); } },
    };

    RealtimeHost host;
    basicSetUp (host);
    host.processor.internalSound = true;
    host.processor.startPreview();
    for (int block = 0; block < 20; ++block)
        host.runBlock ({}, 512);

    for (const auto& edit : edits)
    {
        edit.apply (host.processor);
        const auto rebuild = host.runBlock ({}, 512); // the preview takes the new schedule here
        EXPECT_EQ (rebuild.total(), 0u) << "the block after an edit of the " << edit.what;
        auto noteOns = (int) noteOnsIn (host.lastOutput()).size();

        AllocationCounter::Counts after;
        for (int block = 0; block < 400; ++block)
        {
            after += host.runBlock ({}, 512);
            noteOns += (int) noteOnsIn (host.lastOutput()).size();
        }
        EXPECT_EQ (after.total(), 0u) << "after an edit of the " << edit.what;
        EXPECT_GT (noteOns, 0) << "the preview stopped after an edit of the " << edit.what;
    }
}
