#include "update/UpdateCheck.h"
#include "update/UpdateCheckThreads.h"

#include <juce_events/juce_events.h>

#include <optional>
#include <thread>

namespace
{
    constexpr int kMaxRedirects = 5;
    constexpr int kWatchdogPollMs = 20;
    constexpr int kReadChunkBytes = 4096;

    /** Cancels a request from a second thread when its time is up or its
        owner asks it to stop; cancelling is the only way to interrupt a
        connection or a read that is waiting on the network. */
    class RequestWatchdog
    {
    public:
        RequestWatchdog (juce::WebInputStream& streamToCancel, int timeLimitMs, std::function<bool()> stopRequested)
            : stream (streamToCancel),
              shouldStop (std::move (stopRequested)),
              deadline (juce::Time::getMillisecondCounterHiRes() + timeLimitMs),
              thread ([this] { run(); })
        {
        }

        ~RequestWatchdog()
        {
            finished.signal();
            thread.join();
        }

        bool hasCancelled() const noexcept { return cancelled.load(); }

    private:
        void run()
        {
            while (! finished.wait (kWatchdogPollMs))
            {
                if (juce::Time::getMillisecondCounterHiRes() >= deadline || (shouldStop && shouldStop()))
                {
                    cancelled = true;
                    stream.cancel();
                    return;
                }
            }
        }

        juce::WebInputStream& stream;
        std::function<bool()> shouldStop;
        const double deadline;
        juce::WaitableEvent finished;
        std::atomic<bool> cancelled { false };
        std::thread thread; // last: starts once everything it uses exists
    };

    /** The body of a successful answer, or nothing for a failed request, a
        status outside 200-299 or a body longer than maxBytes. */
    std::optional<juce::String> readSuccessfulBody (juce::WebInputStream& stream, size_t maxBytes)
    {
        if (! stream.connect (nullptr))
            return std::nullopt;

        const auto status = stream.getStatusCode();
        if (status < 200 || status > 299)
            return std::nullopt;

        juce::MemoryBlock body;
        char chunk[kReadChunkBytes];
        for (;;)
        {
            const auto bytesRead = stream.read (chunk, (int) sizeof (chunk));
            if (bytesRead <= 0)
                break;
            if (body.getSize() + (size_t) bytesRead > maxBytes)
                return std::nullopt;
            body.append (chunk, (size_t) bytesRead);
        }

        // A connection lost or cancelled half-way leaves a truncated body.
        if (stream.isError())
            return std::nullopt;

        // The document is UTF-8; anything else is not a version document.
        const auto* text = static_cast<const char*> (body.getData());
        if (! juce::CharPointer_UTF8::isValidString (text, (int) body.getSize()))
            return std::nullopt;

        return juce::String::fromUTF8 (text, (int) body.getSize());
    }
}

UpdateCheck::Result UpdateCheck::fetch (const juce::String& url, const Limits& limits,
                                        const std::function<bool()>& shouldStop)
{
    juce::WebInputStream stream (juce::URL (url), false);
    stream.withConnectionTimeout (limits.connectTimeoutMs)
          .withNumRedirectsToFollow (kMaxRedirects);

    std::optional<juce::String> body;
    {
        const RequestWatchdog watchdog (stream, limits.totalTimeoutMs, shouldStop);
        body = readSuccessfulBody (stream, limits.maxBodyBytes);
        if (watchdog.hasCancelled())
            body.reset();
    }

    if (! body.has_value())
        return {};
    return evaluateDocument (*body);
}

bool UpdateCheck::launch (const juce::String& url,
                          std::shared_ptr<std::atomic<bool>> aliveToken,
                          std::function<void (const Result&)> applyResult,
                          Limits limits)
{
    if (url.isEmpty() || aliveToken == nullptr)
        return false;

    return UpdateCheckThreads::start ([url, aliveToken, apply = std::move (applyResult), limits]
                                      (const UpdateCheckThreads::StopRequested& stopAllRequested)
    {
        const auto result = fetch (url, limits, [&aliveToken, &stopAllRequested]
                                   { return ! aliveToken->load() || stopAllRequested(); });

        // The posted step keeps its own copy of the token, so it can tell
        // whether the owner still exists when it finally runs.
        juce::MessageManager::callAsync ([aliveToken, apply, result]
        {
            if (aliveToken->load())
                apply (result);
        });
    });
}

int UpdateCheck::getNumChecksRunning() noexcept
{
    return UpdateCheckThreads::getNumRunning();
}
