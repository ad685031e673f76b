#include "processor/HostMidiSwap.h"

#include <algorithm>

HostMidiSwap::HostMidiSwap (int capacityBytes)
    : capacity (juce::jmax (capacityBytes, 1))
{
    reserve (spare);
}

void HostMidiSwap::reserve (juce::MidiBuffer& buffer)
{
    buffer.ensureSize ((size_t) capacity);
    remember (buffer);
}

void HostMidiSwap::prepare()
{
    if (! hasRoom (spare))
        reserve (spare);
}

void HostMidiSwap::handOver (juce::MidiBuffer& output, juce::MidiBuffer& hostMidi)
{
    hostMidi.swapWith (output);
    output.clear();
    if (hasRoom (output))
        return;

    if (hasRoom (spare))
    {
        output.swapWith (spare);
        return;
    }

    // The spare is used up and the host brought yet another small buffer.
    reserve (output);
}

bool HostMidiSwap::hasRoom (const juce::MidiBuffer& buffer) const noexcept
{
    const auto* storage = buffer.data.begin();
    return storage != nullptr
        && std::find (storagesWithRoom.begin(), storagesWithRoom.end(), storage) != storagesWithRoom.end();
}

void HostMidiSwap::remember (const juce::MidiBuffer& buffer) noexcept
{
    // The oldest is forgotten first; a storage forgotten while it still has
    // room only costs a swap with the spare and a reserve that finds it has room.
    storagesWithRoom[nextToRemember] = buffer.data.begin();
    nextToRemember = (nextToRemember + 1) % storagesWithRoom.size();
}
