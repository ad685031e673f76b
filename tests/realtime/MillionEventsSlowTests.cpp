// A million random events through the processor, seeded so that a failure
// comes back on every run: played notes on four channels with re-strikes and
// stray note-offs, controllers, editing, transport moves and host events.
// Every block is judged (no note struck again while it sounds), and now and
// then everything is let go with the host playing and nothing may sound.
#include "realtime/RandomSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

using namespace RandomSession;

TEST (RandomEventsSlow, AMillionEventsLeaveNothingHanging)
{
    constexpr long kEvents = 1000000;

    RealtimeHost host (PatternLibrary::builtIn(), 48000.0, 1024);
    auto& p = host.processor;
    p.setTakeFileFolder (host.documents.getFile());
    p.startPreview();

    RandomPlayer player (20261213u, 12, 4, true);
    std::mt19937 editing (977u);
    auto& random = player.generator();
    auto loopEnd = 16.0;
    juce::MemoryBlock savedState;
    p.getStateInformation (savedState);
    AudioReport report;

    long events = 0;
    std::chrono::steady_clock::duration inBlocks {};

    for (int step = 0; events < kEvents; ++step)
    {
        if (editing() % 40 == 0)
            editAtRandom (p, editing, savedState);
        moveTransport (host.playHead, random, loopEnd);
        auto input = hostEventAtRandom (host, random, player, report);
        const auto numSamples = randomInt (random, 1, host.maxBlockSize);
        for (const auto& e : player.nextBlock (numSamples, 24))
            input.push_back (e);
        events += (long) input.size();

        const auto start = std::chrono::steady_clock::now();
        host.runBlock (input, numSamples);
        inBlocks += std::chrono::steady_clock::now() - start;
        checkBlock (host, report);
        ++report.blocks;

        if (step % 5000 == 4999)
            checkQuietOnceEverythingEnds (host, player, report, step);
    }
    endSession (host, player, report);

    const auto seconds = std::chrono::duration<double> (inBlocks).count();
    const auto eventsPerSecond = (long) ((double) events / juce::jmax (seconds, 1.0e-9));
    std::cout << "[          ] " << events << " events in " << report.blocks << " blocks, "
              << seconds << " s in the block loop: " << eventsPerSecond << " events per second" << std::endl;
    RecordProperty ("events", std::to_string (events));
    RecordProperty ("eventsPerSecond", std::to_string (eventsPerSecond));

    EXPECT_GE (events, kEvents);
    EXPECT_GT (report.quietChecks, 10);
    expectCleanEnd (report, p);
}
