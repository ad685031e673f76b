// The allocation counter's hooks. Three ways in, by build:
//  - sanitizer builds: the sanitizer owns the heap, and tells us about every
//    allocation and free through its hook interface;
//  - glibc: malloc and its relatives are replaced by functions that count and
//    then call glibc's own; operator new and the C++ library use them too, and
//    so does JUCE's HeapBlock (which grows MidiBuffer and Array with realloc);
//  - anything else: the global operator new and delete are replaced, which
//    sees C++ allocations only.
// With the real-time sanitizer, which has no heap of its own, the glibc way is
// taken, and each replacement first tells the sanitizer what its own (weak)
// interceptor would have: a heap call inside a real-time context is still
// reported.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
 #include <malloc.h> // memalign and pvalloc, replaced below
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KORVANI_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define KORVANI_COUNT_WITH_SANITIZER_HOOKS 1
 #endif
#endif

#if ! defined(KORVANI_COUNT_WITH_SANITIZER_HOOKS) && defined(__GLIBC__)
 #define KORVANI_COUNT_BY_REPLACING_MALLOC 1
#endif

#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  #define KORVANI_TELL_REALTIME_SANITIZER 1
 #endif
#endif

#if defined(KORVANI_COUNT_WITH_SANITIZER_HOOKS) || defined(KORVANI_COUNT_BY_REPLACING_MALLOC)
 #define KORVANI_COUNTS_MALLOC 1
#else
 #define KORVANI_COUNTS_MALLOC 0
#endif

#if defined(__GNUC__)
 #define KORVANI_INITIAL_EXEC_TLS __attribute__ ((tls_model ("initial-exec")))
#else
 #define KORVANI_INITIAL_EXEC_TLS
#endif

namespace
{
    // The open scope's counts on this thread; null (not counting) almost always.
    // A plain pointer in static TLS: reading it never allocates, even inside malloc.
    thread_local AllocationCounter::Counts* countsOnThisThread KORVANI_INITIAL_EXEC_TLS = nullptr;

    // KORVANI_TRAP_COUNTED_ALLOCATIONS=n stops the program at the n-th counted
    // allocation of the run (1 when n is not a number), so that a debugger
    // shows who made it.
    long trapAtAllocation()
    {
        const auto* setting = std::getenv ("KORVANI_TRAP_COUNTED_ALLOCATIONS");
        if (setting == nullptr)
            return 0;
        const auto n = std::strtol (setting, nullptr, 10);
        return n > 0 ? n : 1;
    }

    const long trapCountedAllocation = trapAtAllocation();
    std::atomic<long> countedAllocationsSoFar { 0 };

    inline void countAllocation() noexcept
    {
        if (auto* counts = countsOnThisThread)
        {
            if (trapCountedAllocation > 0 && countedAllocationsSoFar.fetch_add (1) + 1 == trapCountedAllocation)
                __builtin_trap();
            ++counts->allocations;
        }
    }

    inline void countDeallocation() noexcept
    {
        if (auto* counts = countsOnThisThread)
            ++counts->deallocations;
    }
}

namespace AllocationCounter
{
    Scope::Scope() noexcept
        : previous (countsOnThisThread)
    {
        countsOnThisThread = &current;
    }

    Scope::~Scope()
    {
        countsOnThisThread = previous;
    }

    bool isWorking()
    {
        if (trapCountedAllocation > 0)
            return true; // the self-test would count towards the trap

        Counts seen;
        {
            Scope scope;
            void* volatile block = std::malloc (24);
            std::free (block);
            int* volatile number = new int (3);
            delete number;
            seen = scope.counts();
        }
        const auto expected = KORVANI_COUNTS_MALLOC ? 2u : 1u; // without malloc, only new and delete
        return seen.allocations >= expected && seen.deallocations >= expected;
    }
}

//==============================================================================
#if defined(KORVANI_COUNT_WITH_SANITIZER_HOOKS)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
    void onSanitizerMalloc (const volatile void* block, std::size_t) noexcept
    {
        if (block != nullptr)
            countAllocation();
    }

    void onSanitizerFree (const volatile void* block) noexcept
    {
        if (block != nullptr)
            countDeallocation();
    }

    [[maybe_unused]] const int sanitizerHooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree);
}

//==============================================================================
#elif defined(KORVANI_COUNT_BY_REPLACING_MALLOC)

// glibc's own allocator under its internal names; replacing the public names
// in the executable routes every library's calls through the functions below.
#if defined(KORVANI_TELL_REALTIME_SANITIZER)
extern "C" void __rtsan_notify_intercepted_call (const char* functionName);
 #define KORVANI_HEAP_CALL(name) __rtsan_notify_intercepted_call (name)
#else
 #define KORVANI_HEAP_CALL(name) ((void) 0)
#endif

extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* block, std::size_t size);
    void __libc_free (void* block);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void* __libc_valloc (std::size_t size);
    void* __libc_pvalloc (std::size_t size);

    void* malloc (std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("malloc");
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("calloc");
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        // Growing or shrinking in place still runs the allocator (and takes its lock).
        KORVANI_HEAP_CALL ("realloc");
        if (block == nullptr || size > 0)
            countAllocation();
        if (block != nullptr)
            countDeallocation();
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        if (block != nullptr)
        {
            KORVANI_HEAP_CALL ("free");
            countDeallocation();
        }
        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("memalign");
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("aligned_alloc");
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment == 0 || alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        KORVANI_HEAP_CALL ("posix_memalign");
        countAllocation();
        auto* block = __libc_memalign (alignment, size);
        if (block == nullptr)
            return ENOMEM;

        *result = block;
        return 0;
    }

    void* valloc (std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("valloc");
        countAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size) noexcept
    {
        KORVANI_HEAP_CALL ("pvalloc");
        countAllocation();
        return __libc_pvalloc (size);
    }
}

//==============================================================================
#else

namespace
{
    void* allocateOrThrow (std::size_t size)
    {
        countAllocation();
        if (auto* block = std::malloc (size == 0 ? 1 : size))
            return block;
        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        countAllocation();
        const auto align = static_cast<std::size_t> (alignment);
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        if (auto* block = std::aligned_alloc (align, rounded))
            return block;
        throw std::bad_alloc();
    }

    void release (void* block) noexcept
    {
        if (block != nullptr)
            countDeallocation();
        std::free (block);
    }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void operator delete (void* block) noexcept { release (block); }
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { release (block); }
void operator delete (void* block, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { release (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { release (block); }

#endif
