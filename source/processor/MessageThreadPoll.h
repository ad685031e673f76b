#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Calls a function on the message thread at a fixed period while started.
    start() and stop() may be called from any thread; the call itself always
    runs on the message thread. Stops when destroyed. */
class MessageThreadPoll : private juce::Timer
{
public:
    MessageThreadPoll() = default;
    ~MessageThreadPoll() override { stopTimer(); }

    std::function<void()> onPoll;

    void start (int periodMs) { startTimer (periodMs); }
    void stop() { stopTimer(); }
    bool isRunning() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        if (onPoll)
            onPoll();
    }

    JUCE_DECLARE_NON_COPYABLE (MessageThreadPoll)
};
