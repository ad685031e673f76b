/*
 * Runs UpdateCheck::fetch against a LocalHttpServer with scripted answers. It checks which answers
 * give a found version and whether that version is newer. Failures must end within time bounds: a
 * closed port, an endless body, a stalled answer and a caller's stop request. Each case starts its
 * own server, and the table cases expect exactly one request.
 */
#include "update/UpdateCheck.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace
{
    // The value is inserted raw, so callers pass quotes for a string and none for a number.
    std::string versionDocument (const std::string& value)
    {
        return "{\"latestPluginVersion\": " + value + "}";
    }

    /** A valid document padded with spaces to exactly size bytes. */
    std::string paddedDocument (size_t size)
    {
        // The plain document is 32 bytes, so paddedDocument (40) inserts 8 spaces after the
        // opening brace; `size` must be at least 32, or the unsigned subtraction wraps.
        auto document = versionDocument ("\"1.4.0\"");
        document.insert (1, size - document.size(), ' ');
        return document;
    }

    // Both ends use the same high-resolution millisecond counter, so the difference is elapsed
    // wall time.
    double millisecondsSince (double start)
    {
        return juce::Time::getMillisecondCounterHiRes() - start;
    }
}

TEST (UpdateCheckNetwork, AnswersOfTheVersionServer)
{
    struct Case
    {
        const char* what;
        LocalHttpServer::Response response;
        bool found;
        bool newer;
        juce::String version;
    };

    // Default limits; their maxBodyBytes sets the two boundary cases.
    const UpdateCheck::Limits limits;
    // "newer" is against the own version 1.3.0. "1e300" is reported in its number text form
    // "1.0e300", whose parts 1 and 0 are below 1.3, so it is found but not newer. A body of
    // exactly maxBodyBytes is read, and one more byte is refused.
    const Case cases[] = {
        { "newer version", { 200, versionDocument ("\"1.4.0\"") }, true, true, "1.4.0" },
        { "same version", { 200, versionDocument ("\"1.3.0\"") }, true, false, "1.3.0" },
        { "older version", { 200, versionDocument ("\"1.2.9\"") }, true, false, "1.2.9" },
        { "number value", { 200, versionDocument ("1.5") }, true, true, "1.5" },
        { "any 2xx status", { 203, versionDocument ("\"2\"") }, true, true, "2" },
        { "not found", { 404, versionDocument ("\"9.0\"") }, false, false, {} },
        { "server error", { 500, versionDocument ("\"9.0\"") }, false, false, {} },
        { "empty body", { 200, "" }, false, false, {} },
        { "not an object", { 200, "[\"9.0\"]" }, false, false, {} },
        { "html page", { 200, "<html><body>9.0</body></html>" }, false, false, {} },
        { "not UTF-8", { 200, versionDocument ("\"9.0\"") + " \xff\xfe" }, false, false, {} },
        { "version with letters", { 200, versionDocument ("\"9.0 beta\"") }, true, true, "9.0 beta" },
        { "no leading digits", { 200, versionDocument ("\"beta 9.0\"") }, false, false, {} },
        { "huge version text", { 200, versionDocument ("\"" + std::string (40, '9') + "\"") }, false, false, {} },
        { "huge number", { 200, versionDocument ("1e300") }, true, false, "1.0e300" },
        { "body at the limit", { 200, paddedDocument (limits.maxBodyBytes) }, true, true, "1.4.0" },
        { "body over the limit", { 200, paddedDocument (limits.maxBodyBytes + 1) }, false, false, {} },
    };

    for (const auto& c : cases)
    {
        // A fresh server for each case, so the request count starts at zero.
        const LocalHttpServer server (c.response);
        ASSERT_TRUE (server.isListening());

        const auto result = UpdateCheck::fetch (server.getUrl(), limits);
        EXPECT_EQ (result.found, c.found) << c.what;
        EXPECT_EQ (result.newer, c.newer) << c.what;
        EXPECT_EQ (result.version, c.version) << c.what;
        // One request per fetch: no answer, good or bad, makes fetch try again.
        EXPECT_EQ (server.getNumRequests(), 1) << c.what;
    }
}

TEST (UpdateCheckNetwork, AClosedPortFailsAtOnce)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Default limits; nothing listens on the port, so the connection is refused and fetch must
    // give up well inside five seconds.
    const auto result = UpdateCheck::fetch ("http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()) + "/version.json");

    EXPECT_FALSE (result.found);
    EXPECT_LT (millisecondsSince (start), 5000.0);
}

TEST (UpdateCheckNetwork, AnEndlessBodyStopsAtTheSizeLimit)
{
    LocalHttpServer::Response response;
    // The server keeps sending, so only the size limit can end the read.
    response.endlessBody = true;
    const LocalHttpServer server (response);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (UpdateCheck::fetch (server.getUrl()).found);
    EXPECT_LT (millisecondsSince (start), 5000.0);
}

TEST (UpdateCheckNetwork, AStalledAnswerEndsAtTheTotalTimeLimit)
{
    // The server sends its headers and one byte, then nothing: the time limit
    // for the whole request ends it, well before any connection time-out would.
    LocalHttpServer::Response response { 200, versionDocument ("\"9.0\"") };
    response.stallAfterHeaders = true;
    const LocalHttpServer server (response);

    UpdateCheck::Limits limits;
    // At least 250 ms shows the 300 ms limit itself ended the request; under 3000 ms shows nothing
    // waited much longer.
    limits.totalTimeoutMs = 300;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (UpdateCheck::fetch (server.getUrl(), limits).found);
    const auto elapsed = millisecondsSince (start);
    EXPECT_GE (elapsed, 250.0);
    EXPECT_LT (elapsed, 3000.0);
}

TEST (UpdateCheckNetwork, AStopRequestAbandonsASlowAnswer)
{
    LocalHttpServer::Response response { 200, versionDocument ("\"9.0\"") };
    response.delayBeforeAnswerMs = 10000;
    const LocalHttpServer server (response);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The stop predicate turns true after 100 ms, while the server would answer only after 10
    // seconds.
    const auto result = UpdateCheck::fetch (server.getUrl(), {}, [start] { return millisecondsSince (start) > 100.0; });

    EXPECT_FALSE (result.found);
    EXPECT_LT (millisecondsSince (start), 3000.0);
}
