#pragma once

#include "processor/handover/SingleProducerQueue.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** Hands immutable snapshots, built on other threads, to the audio thread,
    which never waits, allocates or frees memory to take one.

    Builders (any thread but the audio thread) publish a new snapshot into a
    one-place mailbox with an atomic exchange; readers on those threads get
    the newest published one. Builders and readers take the hand-over's own
    lock among themselves; the audio thread never takes it.

    The audio thread adopts the mailbox's snapshot with one atomic exchange,
    at the start of a block. A snapshot it no longer uses goes back through
    a wait-free queue to the builders, and the next publish drops the
    hand-over's reference to it, on the builder's thread. Besides the one in
    force, the audio thread may pin a few more (the preview keeps the
    schedule it plays until it takes a new one). */
template <typename Snapshot>
class SnapshotHandOver
{
public:
    using Ptr = std::shared_ptr<const Snapshot>;

    /** Snapshots the audio thread may pin at once, the one in force included. */
    static constexpr int kMaxPins = 4;

    /** initial is in force from the start, on every thread. */
    explicit SnapshotHandOver (Ptr initial)
    {
        jassert (initial != nullptr);
        handedOver.reserve (8);
        handedOver.push_back (initial);
        inForce = initial.get();
        pins[0] = { inForce, 1 };
        newest = std::move (initial);
    }

    //==============================================================================
    // Builders and readers: any thread but the audio thread.

    /** Makes next the newest snapshot; the audio thread adopts it at its next adopt(). */
    void publish (Ptr next)
    {
        jassert (next != nullptr);
        const juce::ScopedLock lock (builderLock);
        collectReturned();
        handedOver.push_back (next);
        if (auto* unseen = mailbox.exchange (next.get(), std::memory_order_acq_rel))
            forget (unseen); // replaced before the audio thread ever took it
        newest = std::move (next);
    }

    /** The newest published snapshot, shared: it stays valid while held. */
    Ptr latest() const
    {
        const juce::ScopedLock lock (builderLock);
        return newest;
    }

    /** Calls fn (snapshot) with the newest published snapshot, in place,
        holding the builders' lock: other builders and readers wait, the
        audio thread never does. */
    template <typename Fn>
    void read (Fn&& fn) const
    {
        const juce::ScopedLock lock (builderLock);
        fn (*newest);
    }

    //==============================================================================
    // Audio thread.

    /** Takes the newest published snapshot, if there is one it has not taken
        yet, and returns the one in force. Wait-free; never allocates or frees. */
    const Snapshot& adopt() noexcept
    {
        // While the builders have not collected what came back, the newer
        // snapshot waits in the mailbox for a later block.
        if (mailbox.load (std::memory_order_relaxed) == nullptr || returned.freeSpace() < kMaxPins)
            return *inForce;

        if (auto* next = mailbox.exchange (nullptr, std::memory_order_acq_rel))
        {
            const auto* previous = inForce;
            inForce = next;
            retain (next);
            release (previous);
        }
        return *inForce;
    }

    /** The snapshot in force (the last one adopted). */
    const Snapshot& current() const noexcept { return *inForce; }

    /** Keeps a snapshot the audio thread holds (the one in force, or one
        pinned already) alive until the matching release(). */
    void retain (const Snapshot* snapshot) noexcept
    {
        for (auto& pin : pins)
            if (pin.snapshot == snapshot)
            {
                ++pin.count;
                return;
            }

        for (auto& pin : pins)
            if (pin.snapshot == nullptr)
            {
                pin = { snapshot, 1 };
                return;
            }

        jassertfalse; // more than kMaxPins snapshots held at once
    }

    /** Ends a retain(); the last one hands the snapshot back to the builders. */
    void release (const Snapshot* snapshot) noexcept
    {
        for (auto& pin : pins)
            if (pin.snapshot == snapshot && pin.count > 0)
            {
                if (--pin.count == 0)
                {
                    pin.snapshot = nullptr;
                    // Room is certain: every publish empties the queue, and
                    // between two publishes at most kMaxPins + 1 snapshots
                    // come back.
                    const auto queued = returned.push (snapshot);
                    jassertquiet (queued);
                }
                return;
            }
    }

private:
    struct Pin
    {
        const Snapshot* snapshot = nullptr;
        int count = 0;
    };

    void collectReturned()
    {
        returned.drain ([this] (const Snapshot* snapshot) { forget (snapshot); });
    }

    void forget (const Snapshot* snapshot)
    {
        const auto found = std::find_if (handedOver.begin(), handedOver.end(),
                                         [snapshot] (const Ptr& p) { return p.get() == snapshot; });
        if (found != handedOver.end())
            handedOver.erase (found);
    }

    // Builders' side, under builderLock.
    mutable juce::CriticalSection builderLock;
    Ptr newest;
    std::vector<Ptr> handedOver; // every snapshot the audio thread holds or may still take

    // Between the two sides.
    std::atomic<const Snapshot*> mailbox { nullptr };
    SingleProducerQueue<const Snapshot*> returned { 4 * kMaxPins };

    // Audio thread only.
    const Snapshot* inForce = nullptr;
    std::array<Pin, kMaxPins> pins {};

    JUCE_DECLARE_NON_COPYABLE (SnapshotHandOver)
};
