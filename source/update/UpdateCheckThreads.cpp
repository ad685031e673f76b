#include "update/UpdateCheckThreads.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace
{
    struct CheckThread
    {
        std::thread thread;
        unsigned stopRequestsAtStart = 0;
        bool finished = false; // under State::lock
    };

    /** Shared with every thread it starts, so it outlives one that is still
        running when the registry itself goes away. */
    struct State
    {
        std::mutex lock;
        std::condition_variable threadFinished;
        std::vector<std::shared_ptr<CheckThread>> threads;
        std::atomic<unsigned> stopRequests { 0 };
        std::atomic<int> running { 0 };

        /** Joins the threads whose bodies have returned: they are at most
            a few instructions from their end, so this does not wait. */
        void joinFinished()
        {
            for (auto it = threads.begin(); it != threads.end();)
            {
                if ((*it)->finished)
                {
                    (*it)->thread.join();
                    it = threads.erase (it);
                }
                else
                {
                    ++it;
                }
            }
        }
    };

    class Registry
    {
    public:
        ~Registry() { stopAll (UpdateCheckThreads::kUnloadWaitMs); }

        bool start (std::function<void (const UpdateCheckThreads::StopRequested&)> body)
        {
            const std::lock_guard<std::mutex> guard (state->lock);
            state->joinFinished();

            auto check = std::make_shared<CheckThread>();
            check->stopRequestsAtStart = state->stopRequests.load();
            ++state->running;

            try
            {
                // The thread waits for the lock before it marks itself
                // finished, so it cannot finish before it is listed.
                check->thread = std::thread ([shared = state, check, work = std::move (body)]
                {
                    work ([&shared, &check] { return shared->stopRequests.load() != check->stopRequestsAtStart; });

                    const std::lock_guard<std::mutex> finishing (shared->lock);
                    check->finished = true;
                    --shared->running;
                    shared->threadFinished.notify_all();
                });
            }
            catch (const std::system_error&)
            {
                --state->running;
                return false;
            }

            state->threads.push_back (std::move (check));
            return true;
        }

        int getNumRunning() const noexcept { return state->running.load(); }

        bool stopAll (int timeoutMs)
        {
            std::unique_lock<std::mutex> guard (state->lock);
            ++state->stopRequests;
            const auto allEnded = state->threadFinished.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                                                                  [this] { return state->running.load() == 0; });
            state->joinFinished();

            // What is still running keeps the shared state alive on its own.
            for (auto& check : state->threads)
                check->thread.detach();
            state->threads.clear();
            return allEnded;
        }

    private:
        std::shared_ptr<State> state = std::make_shared<State>();
    };

    /** Made on first use, on the thread that starts the first check, and
        destroyed with the library's other static objects, when the host
        unloads the plug-in or the program exits.

        The network library sets itself up once per process and, in doing so,
        registers its own clean-up to run at exit (its TLS and SSH layers do).
        Left to the first request, that happens on a check's thread after the
        registry exists, so at exit the clean-up would run first and pull the
        network library from under a check still running. Setting it up here,
        before any check runs (which is also the order the library asks for),
        registers its clean-up before the registry's: at exit the registry
        stops and waits for the checks first. */
    Registry& registry()
    {
        [[maybe_unused]] static const auto networkSetUp = curl_global_init (CURL_GLOBAL_DEFAULT);
        static Registry instance;
        return instance;
    }
}

bool UpdateCheckThreads::start (std::function<void (const StopRequested&)> body)
{
    return registry().start (std::move (body));
}

int UpdateCheckThreads::getNumRunning() noexcept
{
    return registry().getNumRunning();
}

bool UpdateCheckThreads::stopAll (int timeoutMs)
{
    return registry().stopAll (timeoutMs);
}
