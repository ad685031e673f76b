// The block loop on an audio thread of its own while the message thread edits
// everything the editor and the host can edit. Built with the sanitizers this
// is where a data race, a use after free or an out-of-bounds read between the
// two threads shows up; in any build it must end with nothing left sounding.
#include "realtime/RandomSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kEditingTime = std::chrono::seconds (5);
    using namespace RandomSession;
}

TEST (RealtimeStressSlow, BlockLoopSurvivesConcurrentEditingAndLeavesNothingSounding)
{
    RealtimeHost host (PatternLibrary::builtIn());
    auto& p = host.processor;
    p.setTakeFileFolder (host.documents.getFile());
    p.startPreview();

    std::atomic<bool> finish { false };
    AudioReport report;

    std::thread audio ([&]
    {
        // Keys are now and then struck again while down, also across the end
        // of a learn, whose notes must be released like snapped ones.
        RandomPlayer player (7u, 10, 3, true);
        auto& random = player.generator();
        auto loopEnd = 16.0;

        while (! finish.load())
        {
            moveTransport (host.playHead, random, loopEnd);
            auto input = hostEventAtRandom (host, random, player, report);
            const auto numSamples = randomInt (random, 1, host.maxBlockSize);
            for (const auto& e : player.nextBlock (numSamples, 6))
                input.push_back (e);
            host.runBlock (input, numSamples);
            checkBlock (host, report);
            ++report.blocks;
        }

        endSession (host, player, report);
    });

    std::mt19937 random (11u);
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);
    long edits = 0;

    for (const auto end = Clock::now() + kEditingTime; Clock::now() < end; ++edits)
    {
        editAtRandom (p, random, savedState);
        if (random() % 8 == 0)
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000));
    }

    finish.store (true);
    audio.join();

    EXPECT_GT (report.blocks, 500);
    EXPECT_GT (edits, 1000);
    expectCleanEnd (report, p);
}
