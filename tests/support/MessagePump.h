#pragma once

#include <juce_events/juce_events.h>

#include <functional>

#if ! JUCE_MODAL_LOOPS_PERMITTED
namespace juce
{
    // The message manager's own step of its dispatch loop; without modal
    // loops, runDispatchLoopUntil is not compiled in, so the tests call it directly.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

/** Runs the message loop on the calling (message) thread until done() is true
    or timeoutMs have passed; returns done(). Asynchronous calls posted by
    background threads run in here. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        if (done())
            return true;
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return done();

       #if JUCE_MODAL_LOOPS_PERMITTED
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
       #else
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (2);
       #endif
    }
}

/** Runs the message loop for a while. */
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
