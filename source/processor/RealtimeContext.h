#pragma once

/** Marks a function as a real-time context: the host's audio callback, which
    must never wait on another thread, touch the heap or make a system call
    that can block.

    In a build with the real-time sanitizer (-fsanitize=realtime, which
    scripts/setup.sh sanitize-realtime makes) the mark is clang's
    [[clang::nonblocking]]: entering the function enters a real-time context,
    and every allocation, free, lock or blocking system call made while it
    runs, however deep in what it calls, is reported with its stack. In every
    other build the mark is nothing.

    It goes after the parameter list, on the declaration and the definition
    alike:
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) KORVANI_REALTIME override; */
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #define KORVANI_REALTIME_SANITIZER 1
 #endif
#endif

#if defined(KORVANI_REALTIME_SANITIZER)
 #define KORVANI_REALTIME [[clang::nonblocking]]
 #include <sanitizer/rtsan_interface.h>
#else
 #define KORVANI_REALTIME
#endif

namespace RealtimeContext
{
#if defined(KORVANI_REALTIME_SANITIZER)
    inline thread_local int frameworkCallDepth = 0;

    /** Around a call into the framework whose own code takes a lock on the
        audio thread that no other thread takes while a block runs (say why
        where it is used): the sanitizer does not check the framework's code
        inside. Korvani's callbacks from in there put checking back on with
        OwnCode, so only the framework's code goes unchecked. */
    class FrameworkCall
    {
    public:
        FrameworkCall() noexcept
        {
            if (frameworkCallDepth++ == 0)
                __rtsan_disable();
        }

        ~FrameworkCall()
        {
            if (--frameworkCallDepth == 0)
                __rtsan_enable();
        }

        FrameworkCall (const FrameworkCall&) = delete;
        FrameworkCall& operator= (const FrameworkCall&) = delete;
    };

    /** At the top of Korvani's code that the framework calls back from
        inside a FrameworkCall: checked like the rest of the block. */
    class OwnCode
    {
    public:
        OwnCode() noexcept
            : outerFrameworkCalls (frameworkCallDepth)
        {
            if (outerFrameworkCalls > 0)
            {
                frameworkCallDepth = 0;
                __rtsan_enable();
            }
        }

        ~OwnCode()
        {
            if (outerFrameworkCalls > 0)
            {
                __rtsan_disable();
                frameworkCallDepth = outerFrameworkCalls;
            }
        }

        OwnCode (const OwnCode&) = delete;
        OwnCode& operator= (const OwnCode&) = delete;

    private:
        const int outerFrameworkCalls;
    };
#else
    class FrameworkCall
    {
    public:
        FrameworkCall() noexcept {}
        FrameworkCall (const FrameworkCall&) = delete;
        FrameworkCall& operator= (const FrameworkCall&) = delete;
    };

    class OwnCode
    {
    public:
        OwnCode() noexcept {}
        OwnCode (const OwnCode&) = delete;
        OwnCode& operator= (const OwnCode&) = delete;
    };
#endif
}
