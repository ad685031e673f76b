#pragma once

#include <cstdint>

/** Counts the heap allocations and frees that one thread makes inside a
    scope, for checking that the audio thread's work never touches the heap.

    The whole test binary's heap goes through the counter's hooks (with glibc,
    malloc and its relatives, which operator new uses too; in sanitizer builds
    the sanitizer's own allocation hooks; elsewhere only operator new and
    delete), but they only count on a thread that has a Scope open, so
    everything else pays for one thread-local read. */
namespace AllocationCounter
{
    struct Counts
    {
        std::uint64_t allocations = 0;   // malloc, calloc, realloc, aligned allocations, operator new
        std::uint64_t deallocations = 0; // free, operator delete, and the old block of a realloc

        std::uint64_t total() const noexcept { return allocations + deallocations; }

        Counts& operator+= (const Counts& other) noexcept
        {
            allocations += other.allocations;
            deallocations += other.deallocations;
            return *this;
        }
    };

    /** Counts what the calling thread allocates and frees while it lives.
        Scopes do not nest: an inner scope takes over until it closes. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        Counts counts() const noexcept { return current; }

    private:
        Counts current;
        Counts* previous = nullptr;
    };

    /** Whether the hooks see this thread's heap: allocates and frees a block
        inside a scope and checks both were counted. A test that expects no
        allocations should check this first, or a broken hook passes it. */
    bool isWorking();
}
