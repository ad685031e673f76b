#include "processor/InOrderMidiWriter.h"

InOrderMidiWriter::InOrderMidiWriter (juce::MidiBuffer& target) noexcept : buffer (target)
{
    if (! buffer.isEmpty())
        lastSample = buffer.getLastEventTime();
}

void InOrderMidiWriter::add (const juce::uint8* data, int numBytes, int sample)
{
    const auto isThreeByteChannelMessage = numBytes == 3 && data[0] >= 0x80 && data[0] < 0xF0
                                        && juce::MidiMessage::getMessageLengthFromFirstByte (data[0]) == 3;

    if (! isThreeByteChannelMessage || sample < lastSample)
    {
        buffer.addEvent (data, numBytes, sample);
        lastSample = juce::jmax (lastSample, sample);
        return;
    }

    // An event as addEvent stores it: its sample (int32), its size (uint16), its bytes.
    juce::uint8 event[sizeof (juce::int32) + sizeof (juce::uint16) + 3];
    juce::writeUnaligned<juce::int32> (event, sample);
    juce::writeUnaligned<juce::uint16> (event + sizeof (juce::int32), (juce::uint16) 3);
    std::copy (data, data + 3, event + sizeof (juce::int32) + sizeof (juce::uint16));
    buffer.data.addArray (static_cast<const juce::uint8*> (event), (int) sizeof (event));
    lastSample = sample;
}
