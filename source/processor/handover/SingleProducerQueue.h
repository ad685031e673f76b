#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>
#include <vector>

/** A wait-free queue of a fixed capacity from one producer thread to one
    consumer thread: the audio thread pushes, the message thread drains.
    Neither side ever waits for the other, and pushing never allocates (all
    the room is made at construction). A full queue refuses the item. */
template <typename Item>
class SingleProducerQueue
{
public:
    static_assert (std::is_trivially_copyable_v<Item>, "items are copied on the audio thread");

    explicit SingleProducerQueue (int capacity)
        : fifo (capacity + 1), // the fifo keeps one slot free to tell full from empty
          items ((size_t) capacity + 1)
    {
    }

    /** Producer thread. False when the queue is full (the item is dropped). */
    bool push (const Item& item) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 != 1)
            return false;

        items[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)] = item;
        return true;
    }

    /** Consumer thread: calls fn (item) for every waiting item, oldest first. */
    template <typename Fn>
    void drain (Fn&& fn)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([&] (int index) { fn (items[(size_t) index]); });
    }

    /** How many more items fit; a lower bound on the producer's side. */
    int freeSpace() const noexcept { return fifo.getFreeSpace(); }

    int capacity() const noexcept { return fifo.getTotalSize() - 1; }

private:
    juce::AbstractFifo fifo;
    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE (SingleProducerQueue)
};
