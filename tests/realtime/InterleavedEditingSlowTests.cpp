// The stress run's edits, transport moves and host events (bypass, reset,
// prepareToPlay, panic), but taken in turns with the blocks on one thread:
// the same seed always gives the same session, so a note left hanging by
// some order of events shows up on every run, not once in a while.
#include "realtime/RandomSession.h"

#include <gtest/gtest.h>

using namespace RandomSession;

namespace
{
    /** 24 sessions; KORVANI_RANDOM_SESSIONS=N runs N for a longer hunt. */
    unsigned sessionCount()
    {
        const auto requested = juce::SystemStats::getEnvironmentVariable ("KORVANI_RANDOM_SESSIONS", "24").getIntValue();
        return (unsigned) juce::jlimit (1, 100000, requested);
    }
}

TEST (InterleavedEditingSlow, RandomSessionsLeaveNothingSounding)
{
    const auto sessions = sessionCount();
    for (unsigned seed = 1; seed <= sessions; ++seed)
    {
        RealtimeHost host (PatternLibrary::builtIn());
        auto& p = host.processor;
        p.setTakeFileFolder (host.documents.getFile());

        RandomPlayer player (seed, 10, 3, true);
        std::mt19937 editing (seed * 7919u);
        auto& random = player.generator();
        auto loopEnd = 16.0;
        juce::MemoryBlock savedState;
        p.getStateInformation (savedState);
        AudioReport report;

        for (int step = 0; step < 1500; ++step)
        {
            if (editing() % 3 == 0)
                editAtRandom (p, editing, savedState);
            moveTransport (host.playHead, random, loopEnd);
            auto input = hostEventAtRandom (host, random, player, report);
            const auto numSamples = randomInt (random, 1, juce::jmin (256, host.maxBlockSize));
            for (const auto& e : player.nextBlock (numSamples, 6))
                input.push_back (e);
            host.runBlock (input, numSamples);
            checkBlock (host, report);

            // Judged while the session goes on, not only at its end.
            if (step % 500 == 499)
                checkQuietOnceEverythingEnds (host, player, report, step);
        }

        endSession (host, player, report);
        SCOPED_TRACE ("seed " + std::to_string (seed));
        expectCleanEnd (report, p);
    }
}
