#pragma once

#include <functional>

/** The background threads that run update checks. A processor never waits
    for its check: it goes away at once and the check finds out soon after.
    But the plug-in's code must not be unloaded under a thread still running
    it, so when the library goes away (its static objects are destroyed, at
    unload or at exit) every check still running is told to stop and waited
    for, for a bounded time. A stopped check takes well under a second. */
namespace UpdateCheckThreads
{
    /** Tells a running check whether it has been asked to stop. */
    using StopRequested = std::function<bool()>;

    /** Starts body on a new thread and returns at once; body gets a function
        that turns true once stopAll() asks the checks to stop. Returns false
        when no thread could be started. */
    bool start (std::function<void (const StopRequested&)> body);

    /** How many started bodies have not returned yet. */
    int getNumRunning() noexcept;

    /** Asks every running check to stop and waits at most timeoutMs for them
        to end. Returns whether all ended; one that did not is left running
        on its own. Checks started afterwards run normally. */
    bool stopAll (int timeoutMs);

    /** How long unloading the library waits for running checks. */
    inline constexpr int kUnloadWaitMs = 2000;
}
