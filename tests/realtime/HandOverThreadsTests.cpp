// The audio thread never waits for the message thread: snapshots reach it
// through SnapshotHandOver, and a message thread holding the hand-over for
// a long time does not hold up a single block.
#include "processor/handover/SnapshotHandOver.h"
#include "realtime/RealtimeHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    /** A snapshot that knows whether it is intact and where it was freed. */
    struct Probe
    {
        Probe (int serial, std::atomic<int>& freedCount, std::atomic<bool>& freedOnAudio,
               const std::atomic<std::thread::id>& audioThread)
            : id (serial), check (1000, serial), freed (freedCount), freedOnAudioThread (freedOnAudio),
              audio (audioThread) {}

        ~Probe()
        {
            if (std::this_thread::get_id() == audio.load())
                freedOnAudioThread.store (true);
            std::fill (check.begin(), check.end(), -1);
            freed.fetch_add (1);
        }

        bool intact() const
        {
            return std::all_of (check.begin(), check.end(), [this] (int v) { return v == id; });
        }

        int id;
        std::vector<int> check;
        std::atomic<int>& freed;
        std::atomic<bool>& freedOnAudioThread;
        const std::atomic<std::thread::id>& audio;
    };
}

TEST (HandOverThreads, SnapshotsArriveIntactNewestLastAndAreFreedOnlyByTheBuilders)
{
    constexpr int kPublishes = 3000;
    std::atomic<int> freed { 0 };
    std::atomic<bool> freedOnAudio { false };
    std::atomic<std::thread::id> audioThread {};

    const auto make = [&] (int serial) { return std::make_shared<const Probe> (serial, freed, freedOnAudio, audioThread); };

    SnapshotHandOver<Probe> handOver (make (0));
    std::atomic<bool> finish { false };
    std::atomic<int> lastAdopted { 0 };
    int broken = 0, wentBack = 0, adopted = 0;

    std::thread audio ([&]
    {
        audioThread.store (std::this_thread::get_id());
        const Probe* pinned = nullptr;
        auto last = 0;

        while (! finish.load())
        {
            const auto& current = handOver.adopt();
            ++adopted;
            if (! current.intact())
                ++broken;
            if (current.id < last)
                ++wentBack;
            last = current.id;
            lastAdopted.store (current.id);

            // Now and then keep one for a while, as the preview does.
            if (pinned == nullptr && current.id % 7 == 0)
            {
                handOver.retain (&current);
                pinned = &current;
            }
            else if (pinned != nullptr && current.id % 5 == 0)
            {
                if (! pinned->intact())
                    ++broken;
                handOver.release (pinned);
                pinned = nullptr;
            }
        }

        if (pinned != nullptr)
            handOver.release (pinned);
    });

    for (int serial = 1; serial <= kPublishes; ++serial)
    {
        handOver.publish (make (serial));
        EXPECT_EQ (handOver.latest()->id, serial);
        if (serial % 64 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // Let the audio thread take the last one, then stop it.
    for (const auto end = Clock::now() + std::chrono::seconds (10);
         lastAdopted.load() != kPublishes && Clock::now() < end;)
        std::this_thread::yield();
    finish.store (true);
    audio.join();

    EXPECT_EQ (handOver.current().id, kPublishes);
    EXPECT_GT (adopted, 0);
    EXPECT_EQ (broken, 0) << "a snapshot was read after it was freed, or changed";
    EXPECT_EQ (wentBack, 0) << "an older snapshot came back after a newer one";
    EXPECT_FALSE (freedOnAudio.load()) << "the audio thread freed a snapshot";

    // Everything but the newest has been freed by the next publish.
    handOver.publish (make (kPublishes + 1));
    EXPECT_EQ (freed.load(), kPublishes);
}

TEST (HandOverThreads, APinnedSnapshotOutlivesNewerOnesUntilReleased)
{
    std::atomic<int> freed { 0 };
    std::atomic<bool> freedOnAudio { false };
    std::atomic<std::thread::id> nobody {};
    const auto make = [&] (int serial) { return std::make_shared<const Probe> (serial, freed, freedOnAudio, nobody); };

    SnapshotHandOver<Probe> handOver (make (0));
    handOver.publish (make (1));
    handOver.publish (make (2)); // 1 was never taken: freed at once
    EXPECT_EQ (freed.load(), 1);

    const auto& two = handOver.adopt();
    ASSERT_EQ (two.id, 2);
    handOver.retain (&two);

    handOver.publish (make (3)); // 0 came back when 2 was adopted
    EXPECT_EQ (freed.load(), 2);
    EXPECT_EQ (handOver.adopt().id, 3);
    handOver.publish (make (4));
    EXPECT_EQ (freed.load(), 2) << "2 is pinned";
    EXPECT_TRUE (two.intact());

    handOver.release (&two);
    handOver.publish (make (5));
    EXPECT_EQ (freed.load(), 4) << "2 and the never-taken 4";
}

//==============================================================================
namespace
{
    /** Blocks of 64 samples on a thread of their own, counting those that
        began and ended while the message thread held the hand-over. */
    struct BlocksBehindAHolder
    {
        explicit BlocksBehindAHolder (RealtimeHost& h) : host (h)
        {
            audio = std::thread ([this]
            {
                RandomPlayer player (5u, 6, 2, true);
                while (! finish.load())
                {
                    const auto heldBefore = holding.load();
                    host.runBlock (player.nextBlock (64, 4), 64);
                    if (heldBefore && holding.load())
                        blocksWhileHeld.fetch_add (1);
                    if (host.playHead.ppq >= 16.0)
                        host.playHead.ppq -= 16.0;
                }
            });
        }

        ~BlocksBehindAHolder()
        {
            finish.store (true);
            audio.join();
        }

        /** Called while the hand-over is held: sleeps 50 ms, then waits (at
            most 10 s) until kBlocks blocks have run meanwhile. */
        void holdAndCount()
        {
            blocksWhileHeld.store (0);
            holding.store (true);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            for (const auto end = Clock::now() + std::chrono::seconds (10);
                 blocksWhileHeld.load() < kBlocks && Clock::now() < end;)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            holding.store (false);
        }

        static constexpr int kBlocks = 20;
        RealtimeHost& host;
        std::atomic<bool> finish { false }, holding { false };
        std::atomic<int> blocksWhileHeld { 0 };
        std::thread audio;
    };
}

TEST (HandOverThreads, ABlockNeverWaitsForAMessageThreadHoldingTheHandOver)
{
    struct Holder
    {
        const char* what;
        std::function<void (KorvaniMidiFxProcessor&, const std::function<void()>& whileHeld)> hold;
    };

    const std::vector<Holder> holders {
        { "reading the progression in place",
          [] (KorvaniMidiFxProcessor& p, const std::function<void()>& whileHeld)
          {
              p.readProgression ([&] (const ChordProgression&, const KeyScaleInfo&) { whileHeld(); });
          } },
        { "reading while an edit waits to publish behind the reader",
          [] (KorvaniMidiFxProcessor& p, const std::function<void()>& whileHeld)
          {
              // The edit holds the selection's lock while it waits for the
              // reader: every lock of the message thread's side is taken.
              std::thread edit;
              p.readProgression ([&] (const ChordProgression&, const KeyScaleInfo&)
              {
                  edit = std::thread ([&p] { p.setKeyOffset (p.getSelection().keyOffset + 5); });
                  whileHeld();
              });
              edit.join();
          } },
    };

    RealtimeHost host;
    auto& p = host.processor;
    selectPattern (p, 0, 4);
    p.internalSound = false;
    p.setTakeFileFolder (host.documents.getFile());
    host.playHead.playing = true;

    // Every hand-over is in use: snapping, the preview, a take and a learn.
    p.startPreview();
    p.startRecording();
    p.toggleLearn();

    BlocksBehindAHolder blocks (host);

    for (const auto& holder : holders)
    {
        SCOPED_TRACE (holder.what);
        holder.hold (p, [&] { blocks.holdAndCount(); });
        EXPECT_GE (blocks.blocksWhileHeld.load(), BlocksBehindAHolder::kBlocks)
            << "blocks waited for the message thread";

        // Reading the take and the capture on this thread while blocks run.
        (void) p.getRecordedNotes();
        p.toggleLearn();
        p.toggleLearn();
    }
}
