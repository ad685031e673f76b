// The block's MIDI output reaches the host's buffer by a swap; the storage
// that comes back must not make the audio thread allocate, from the very
// first block of a host that brings an empty buffer.
#include "processor/HostMidiSwap.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int kCapacity = 4096;

    /** A block's output: notes enough to need more room than an empty buffer has. */
    void writeOutput (juce::MidiBuffer& output, int block)
    {
        for (int i = 0; i < 200; ++i)
            output.addEvent (juce::MidiMessage::noteOn (1, (block + i) % 128, (juce::uint8) 100), i);
    }

    /** Runs blocks through the swap with the host's buffers taken in turn,
        and returns the allocations each block made. */
    std::vector<std::uint64_t> runBlocks (HostMidiSwap& swap, juce::MidiBuffer& output,
                                          std::vector<juce::MidiBuffer>& hostBuffers, int blocks)
    {
        std::vector<std::uint64_t> allocations;
        for (int block = 0; block < blocks; ++block)
        {
            auto& host = hostBuffers[(size_t) block % hostBuffers.size()];
            host.clear(); // the host's own input handling, outside the block
            AllocationCounter::Counts counts;
            {
                const AllocationCounter::Scope scope;
                writeOutput (output, block);
                swap.handOver (output, host);
                counts = scope.counts();
            }
            allocations.push_back (counts.total());
            EXPECT_EQ (host.getNumEvents(), 200) << "block " << block;
            EXPECT_EQ (output.getNumEvents(), 0) << "block " << block;
        }
        return allocations;
    }
}

TEST (HostMidiSwap, AHostReusingOneEmptyBufferNeverMakesABlockAllocate)
{
    ASSERT_TRUE (AllocationCounter::isWorking());
    HostMidiSwap swap (kCapacity);
    juce::MidiBuffer output;
    swap.reserve (output);
    std::vector<juce::MidiBuffer> host (1);

    EXPECT_EQ (runBlocks (swap, output, host, 50), std::vector<std::uint64_t> (50, 0u));
}

TEST (HostMidiSwap, TheSpareCoversOneNewBufferAndPrepareGivesItRoomAgain)
{
    ASSERT_TRUE (AllocationCounter::isWorking());
    HostMidiSwap swap (kCapacity);
    juce::MidiBuffer output;
    swap.reserve (output);

    // Two empty host buffers taken in turn: the first takes the spare, the
    // second has to grow once, and then the three storages circulate.
    std::vector<juce::MidiBuffer> twoBuffers (2);
    const auto first = runBlocks (swap, output, twoBuffers, 20);
    EXPECT_EQ (first[0], 0u);
    EXPECT_GT (first[1], 0u);
    EXPECT_EQ (std::vector<std::uint64_t> (first.begin() + 2, first.end()), std::vector<std::uint64_t> (18, 0u));

    // The host prepares again and brings a new empty buffer: the spare has its room back.
    swap.prepare();
    std::vector<juce::MidiBuffer> newBuffer (1);
    EXPECT_EQ (runBlocks (swap, output, newBuffer, 20), std::vector<std::uint64_t> (20, 0u));
}
