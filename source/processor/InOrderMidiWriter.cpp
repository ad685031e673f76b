#include "processor/InOrderMidiWriter.h"

InOrderMidiWriter::InOrderMidiWriter (juce::MidiBuffer& target) noexcept : buffer (target)
{
    if (! buffer.isEmpty())
        lastSample = buffer.getLastEventTime();
}

void InOrderMidiWriter::add (const juce::uint8* data, int numBytes, int sample)
{
    // Note-off, note-on, key pressure, controller and pitch bend are three bytes long.
    const auto kind = data[0] & 0xF0;
    const auto isThreeByteChannelMessage = numBytes == 3
                                        && (kind == 0x80 || kind == 0x90 || kind == 0xA0 || kind == 0xB0 || kind == 0xE0);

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
