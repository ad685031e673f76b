/*
 * Tests the check as the processor runs it. A processor whose options carry a version address
 * starts a check on construction, and the result reaches it through the message loop, which these
 * tests pump by hand. The check runs with a shared alive flag passed to UpdateCheck::launch. Once
 * that flag is false, a result still queued is dropped, and destroying the processor during a
 * request ends that request soon after.
 */
#include "update/UpdateCheck.h"

#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
    // Upper bound for every wait, so a broken check fails the test instead of hanging it.
    constexpr int kTimeoutMs = 10000;

    KorvaniMidiFxProcessor::Options optionsChecking (const juce::File& documents, const juce::String& url)
    {
        auto options = testProcessorOptions (documents);
        options.versionUrl = url;
        return options;
    }

    /** Runs the message loop until every launched check has finished and its
        posted result has been delivered. */
    bool waitForChecksToFinish()
    {
        // The running count can reach zero while the posted result still waits in the queue, so 20
        // ms more of pumping delivers it; the return value only tells whether the count reached
        // zero in time.
        const auto finished = pumpMessagesUntil ([] { return UpdateCheck::getNumChecksRunning() == 0; }, kTimeoutMs);
        pumpMessagesFor (20);
        return finished;
    }

    LocalHttpServer::Response answerWithVersion (const char* version)
    {
        return { 200, std::string ("{\"latestPluginVersion\": \"") + version + "\"}" };
    }
}

TEST (UpdateCheckProcessor, ANewerVersionIsAnnouncedOnTheMessageThread)
{
    const LocalHttpServer server (answerWithVersion ("1.4.0"));
    const TemporaryFolder documents;
    KorvaniMidiFxProcessor processor (TestLibrary::popLoopLibrary(), optionsChecking (documents.getFile(), server.getUrl()));

    // The flag is set only when the result is delivered on the message thread, so the loop must be
    // pumped until it turns true.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor.updateAvailable.load(); }, kTimeoutMs));
    EXPECT_EQ (processor.getLatestVersion(), "1.4.0");
    EXPECT_EQ (server.getNumRequests(), 1);
    EXPECT_TRUE (waitForChecksToFinish());
}

TEST (UpdateCheckProcessor, NothingIsAnnouncedForTheSameVersionOrAFailure)
{
    // An equal version and a 404 both finish with one request and leave the processor with no
    // update and an empty latest version.
    for (const auto& response : { answerWithVersion ("1.3.0"), LocalHttpServer::Response { 404, "" } })
    {
        const LocalHttpServer server (response);
        const TemporaryFolder documents;
        KorvaniMidiFxProcessor processor (TestLibrary::popLoopLibrary(), optionsChecking (documents.getFile(), server.getUrl()));

        ASSERT_TRUE (waitForChecksToFinish());
        EXPECT_EQ (server.getNumRequests(), 1);
        EXPECT_FALSE (processor.updateAvailable.load());
        EXPECT_EQ (processor.getLatestVersion(), "");
    }
}

TEST (UpdateCheckProcessor, AnEmptyAddressDisablesTheCheck)
{
    {
        ProcessorHarness harness; // test processors are built without an address
        EXPECT_EQ (UpdateCheck::getNumChecksRunning(), 0);
    }
    // An empty address makes launch return false even though the owner is alive.
    EXPECT_FALSE (UpdateCheck::launch ({}, std::make_shared<std::atomic<bool>> (true), [] (const auto&) {}));
}

TEST (UpdateCheckProcessor, DestroyingTheProcessorDuringTheCheckIsSafe)
{
    auto response = answerWithVersion ("1.4.0");
    // The five-second delay keeps the request open while the processor is destroyed.
    response.delayBeforeAnswerMs = 5000;
    const LocalHttpServer server (response);
    const TemporaryFolder documents;

    auto processor = std::make_unique<KorvaniMidiFxProcessor> (TestLibrary::popLoopLibrary(),
                                                               optionsChecking (documents.getFile(), server.getUrl()));
    // Waits until the server holds the request, so the reset happens in the middle of it.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getNumRequests() == 1; }, kTimeoutMs));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    processor.reset();

    // The request is abandoned soon after its owner is gone, long before the answer.
    EXPECT_TRUE (waitForChecksToFinish());
    // Well under the five-second delay, so the request was abandoned rather than answered.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3000.0);
}

TEST (UpdateCheckProcessor, AResultArrivingAfterItsOwnerIsGoneIsDropped)
{
    const LocalHttpServer server (answerWithVersion ("1.4.0"));
    // The flag is shared with the check; storing false tells it the owner is gone.
    auto alive = std::make_shared<std::atomic<bool>> (true);
    int applied = 0;

    ASSERT_TRUE (UpdateCheck::launch (server.getUrl(), alive, [&applied] (const auto&) { ++applied; }));

    // Let the check finish without running the message loop, so its result
    // waits in the queue; then the owner goes away before it is delivered.
    for (int waited = 0; UpdateCheck::getNumChecksRunning() > 0 && waited < kTimeoutMs; waited += 5)
        juce::Thread::sleep (5);
    // The check has finished but the loop has not run, so its result is still queued when the
    // owner goes away.
    alive->store (false);

    // Running the loop now delivers the queued result if it were to be applied, and `applied` must
    // stay 0.
    pumpMessagesFor (50);
    EXPECT_EQ (applied, 0);
    EXPECT_EQ (server.getNumRequests(), 1);
}
