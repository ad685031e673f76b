// Checks still running when the library goes away are stopped and waited for,
// so the host can unload the plug-in's code without a thread still in it.
#include "update/UpdateCheck.h"
#include "update/UpdateCheckThreads.h"

#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kTimeoutMs = 10000;

    LocalHttpServer::Response slowAnswer()
    {
        LocalHttpServer::Response response { 200, "{\"latestPluginVersion\": \"9.0\"}" };
        response.delayBeforeAnswerMs = 10000;
        return response;
    }

    /** Launches a check whose owner stays alive, and waits until the server has its request. */
    void launchCheck (const LocalHttpServer& server, std::atomic<int>& found)
    {
        ASSERT_TRUE (UpdateCheck::launch (server.getUrl(), std::make_shared<std::atomic<bool>> (true),
                                          [&found] (const UpdateCheck::Result& r) { found += r.found ? 1 : 0; }));
        ASSERT_TRUE (pumpMessagesUntil ([&server] { return server.getNumRequests() == 1; }, kTimeoutMs));
    }
}

TEST (UpdateCheckThreads, StoppingAllEndsChecksWhoseOwnersAreStillAlive)
{
    const LocalHttpServer server (slowAnswer());
    std::atomic<int> found { 0 };
    launchCheck (server, found);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (UpdateCheckThreads::stopAll (UpdateCheckThreads::kUnloadWaitMs));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, (double) UpdateCheckThreads::kUnloadWaitMs);
    EXPECT_EQ (UpdateCheck::getNumChecksRunning(), 0);

    pumpMessagesFor (50);
    EXPECT_EQ (found.load(), 0);

    // Checks started afterwards are not stopped.
    const LocalHttpServer answering ({ 200, "{\"latestPluginVersion\": \"9.0\"}" });
    launchCheck (answering, found);
    EXPECT_TRUE (pumpMessagesUntil ([&found] { return found.load() == 1; }, kTimeoutMs));
}

TEST (UpdateCheckThreads, TheWaitIsBoundedAndACheckLeftRunningEndsOnItsOwn)
{
    const LocalHttpServer server (slowAnswer());
    std::atomic<int> found { 0 };
    launchCheck (server, found);

    EXPECT_FALSE (UpdateCheckThreads::stopAll (0)); // asked to stop, not waited for
    EXPECT_TRUE (pumpMessagesUntil ([] { return UpdateCheck::getNumChecksRunning() == 0; }, kTimeoutMs));
    pumpMessagesFor (50);
    EXPECT_EQ (found.load(), 0);
}
