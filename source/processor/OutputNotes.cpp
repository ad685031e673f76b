/*
 * Collects a block's note, pass-through and release requests into one list; flush sorts it by
 * sample and plays it against per-channel-and-note counts of the parts sounding each note. The
 * counts make a second note-on strike the note again and hold back a note-off until the last part
 * lets go, while a release ends every sounding note on a channel whatever its count. Audition
 * requests stay out of the take buffer and the lit flags, which follow a per-note count summed
 * over all channels. The list is emptied after each flush.
 */
#include "processor/OutputNotes.h"

#include "processor/InOrderMidiWriter.h"

#include <algorithm>

namespace
{
    // A busy block: a host's events, the preview's and the audition's, and
    // their releases. More only means a list that grows once.
    constexpr size_t kReservedRequests = 4096;

    // Note and velocity are masked to seven bits, so a stray value cannot set the top bit of a
    // data byte.
    void addNote (InOrderMidiWriter& midi, int statusByte, int note, int velocity, int sample)
    {
        const juce::uint8 bytes[] = { (juce::uint8) statusByte, (juce::uint8) (note & 0x7F), (juce::uint8) (velocity & 0x7F) };
        midi.add (bytes, 3, sample);
    }

    // Only audition notes leave the lit flags alone.
    bool lights (OutputNotes::Part part) noexcept { return part != OutputNotes::Part::audition; }
}

OutputNotes::OutputNotes (LitFlags& litFlags) : lit (litFlags)
{
    // With this room reserved at construction, ask() can take up to 4096 requests before the list
    // has to grow.
    requests.reserve (kReservedRequests);
}

void OutputNotes::ask (Request request) noexcept
{
    // The position in the list breaks ties in flush, keeping requests at one sample in the order
    // they were asked for, since std::sort alone does not.
    request.order = (int) requests.size();
    requests.push_back (request);
}

void OutputNotes::askNote (Kind kind, int statusByte, int note, int velocity, int sample, Part part) noexcept
{
    Request r;
    r.sample = sample;
    r.kind = kind;
    r.part = part;
    r.numBytes = 3;
    r.bytes = { (juce::uint8) statusByte, (juce::uint8) (note & 0x7F), (juce::uint8) (velocity & 0x7F) };
    ask (r);
}

void OutputNotes::start (int statusByte, int note, int velocity, int sample, Part part) noexcept
{
    askNote (Kind::noteOn, statusByte, note, velocity, sample, part);
}

void OutputNotes::stop (int statusByte, int note, int velocity, int sample, Part part) noexcept
{
    askNote (Kind::noteOff, statusByte, note, velocity, sample, part);
}

void OutputNotes::pass (const juce::uint8* data, int numBytes, int sample) noexcept
{
    Request r;
    r.sample = sample;
    r.kind = Kind::passed;
    r.numBytes = numBytes;
    // Up to three bytes are copied, so the caller's data may go away. Longer data is kept by
    // pointer.
    if (numBytes <= (int) r.bytes.size())
        std::copy (data, data + numBytes, r.bytes.begin());
    else
        r.data = data;
    ask (r);
}

void OutputNotes::releaseChannel (int channel, int sample) noexcept
{
    Request r;
    r.sample = sample;
    r.kind = Kind::releaseChannel;
    // The channel rides in the first byte, and flush reads it back from there.
    r.bytes[0] = (juce::uint8) channel;
    ask (r);
}

void OutputNotes::releaseAll (int sample) noexcept
{
    Request r;
    r.sample = sample;
    r.kind = Kind::releaseAll;
    ask (r);
}

void OutputNotes::flush (juce::MidiBuffer& midiBuffer, juce::MidiBuffer& forTakeBuffer)
{
    // Written in the order of their samples: each event goes on the buffers' end.
    InOrderMidiWriter midi (midiBuffer), forTake (forTakeBuffer);

    std::sort (requests.begin(), requests.end(), [] (const Request& a, const Request& b)
    {
        return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
    });

    for (const auto& r : requests)
    {
        switch (r.kind)
        {
            case Kind::noteOn:  applyNoteOn (r, midi, forTake); break;
            case Kind::noteOff: applyNoteOff (r, midi, forTake); break;
            case Kind::passed:
            {
                const auto* data = r.data != nullptr ? r.data : r.bytes.data();
                midi.add (data, r.numBytes, r.sample);
                forTake.add (data, r.numBytes, r.sample);
                break;
            }
            case Kind::releaseChannel: applyRelease (r.bytes[0], r.sample, midi, forTake); break;
            case Kind::releaseAll:
                // When nothing sounds, the scan of all 2048 channel and note slots is skipped.
                if (soundingCount > 0)
                    for (int channel = 0; channel < kChannels; ++channel)
                        applyRelease (channel, r.sample, midi, forTake);
                break;
        }
    }
    // Cleared but not shrunk, so the reserved room carries over to the next block.
    requests.clear();
}

void OutputNotes::applyNoteOn (const Request& r, InOrderMidiWriter& midi, InOrderMidiWriter& forTake)
{
    // The channel is the status byte's low nibble: 0x93 gives channel 3.
    const auto channel = r.bytes[0] & 0x0F;
    const auto note = (int) r.bytes[1];
    const auto i = index (channel, note);

    // The note sounds already (a doubled key, or an audition click on a
    // played note): end it so that this note-on strikes it again.
    if (sounders[i] > 0)
    {
        addNote (midi, 0x80 | channel, note, 0, r.sample);
        if (r.part != Part::audition)
            addNote (forTake, 0x80 | channel, note, 0, r.sample);
    }
    else
    {
        // Only the first sounder of a channel and note pair counts toward soundingCount.
        ++soundingCount;
    }

    ++sounders[i];
    midi.add (r.bytes.data(), 3, r.sample);
    if (r.part != Part::audition)
        forTake.add (r.bytes.data(), 3, r.sample);

    if (lights (r.part))
    {
        // Counting lighting sounders per pair lets a note-off from a lighting part take back only
        // a light that a lighting part set.
        ++lightingSounders[i];
        light (note, true);
    }
}

void OutputNotes::applyNoteOff (const Request& r, InOrderMidiWriter& midi, InOrderMidiWriter& forTake)
{
    const auto channel = r.bytes[0] & 0x0F;
    const auto note = (int) r.bytes[1];
    const auto i = index (channel, note);
    if (sounders[i] == 0)
        return; // released already (a panic, a reset)

    if (lights (r.part) && lightingSounders[i] > 0)
    {
        --lightingSounders[i];
        light (note, false);
    }

    if (--sounders[i] > 0)
        return; // another part still sounds it

    // For a note sounded by the preview and a played key, the first stop lowers sounders from 2 to
    // 1 and sends nothing; this second stop sends the note-off.
    --soundingCount;
    midi.add (r.bytes.data(), 3, r.sample);
    if (r.part != Part::audition)
        forTake.add (r.bytes.data(), 3, r.sample);
}

void OutputNotes::applyRelease (int channel, int sample, InOrderMidiWriter& midi, InOrderMidiWriter& forTake)
{
    for (int note = 0; note < kNotes; ++note)
    {
        const auto i = index (channel, note);
        if (sounders[i] == 0)
            continue;

        // A release also writes its note-off into the take for audition notes, and it clears the
        // count whatever it was.
        addNote (midi, 0x80 | channel, note, 0, sample);
        addNote (forTake, 0x80 | channel, note, 0, sample);
        sounders[i] = 0;
        --soundingCount;
        // Each light the pair held is taken back one at a time, so the same note lit on another
        // channel stays lit.
        while (lightingSounders[i] > 0)
        {
            --lightingSounders[i];
            light (note, false);
        }
    }
}

void OutputNotes::light (int note, bool on) noexcept
{
    // The count sums over channels: note 60 lit on two channels stays lit until both let go.
    auto& count = lightingCount[(size_t) note];
    count += on ? 1 : -1;
    lit[(size_t) note].store (count > 0, std::memory_order_relaxed);
}
