#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <vector>

class InOrderMidiWriter;

/** Everything the plug-in sends out in a block passes through here: snapped
    notes, preview notes, audition notes and the events that go out as they
    came. The block's parts ask for their events in any order; flush() then
    writes them in the order of their samples, counting per MIDI channel and
    note how many parts sound it, so that

    - a note-on never lands on a note that already sounds on its channel: the
      sounding note is ended at the same sample and struck again, and
    - a note-off goes out only when the last part that sounds it lets go.

    It also keeps the flags of the output notes the chord map lights (snapped
    and preview notes, not audition notes). Audio thread only, except reading
    the lit flags. */
class OutputNotes
{
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    using LitFlags = std::array<std::atomic<bool>, kNotes>;

    /** Who asks for a note: played notes and the preview light the chord map;
        audition notes neither light it nor go into the take. */
    enum class Part { played, preview, audition };

    explicit OutputNotes (LitFlags& litFlags);

    /** A note-on (statusByte 0x9n; its channel is n). */
    void start (int statusByte, int note, int velocity, int sample, Part part) noexcept;

    /** A note-off (statusByte 0x8n, or 0x9n with velocity 0, as played). */
    void stop (int statusByte, int note, int velocity, int sample, Part part) noexcept;

    /** An event that goes out as it came. Longer than three bytes, its data
        must stay valid until flush(). */
    void pass (const juce::uint8* data, int numBytes, int sample) noexcept;

    /** Note-offs for every note sounding on a channel (0..15) at that sample. */
    void releaseChannel (int channel, int sample) noexcept;

    /** The same on every channel. */
    void releaseAll (int sample) noexcept;

    /** Writes the block's events into midi in the order of their samples (in
        the order they were asked for at equal samples), and the same without
        the audition's into forTake. */
    void flush (juce::MidiBuffer& midi, juce::MidiBuffer& forTake);

private:
    enum class Kind : juce::uint8 { noteOn, noteOff, passed, releaseChannel, releaseAll };

    struct Request
    {
        int sample = 0;
        int order = 0;
        Kind kind = Kind::passed;
        Part part = Part::played;
        int numBytes = 0;
        std::array<juce::uint8, 3> bytes {};   // short messages are kept here
        const juce::uint8* data = nullptr;      // longer ones stay where they are
    };

    static constexpr size_t index (int channel, int note) noexcept
    {
        return (size_t) channel * (size_t) kNotes + (size_t) note;
    }

    void ask (Request request) noexcept;
    void askNote (Kind kind, int statusByte, int note, int velocity, int sample, Part part) noexcept;
    void applyNoteOn (const Request& r, InOrderMidiWriter& midi, InOrderMidiWriter& forTake);
    void applyNoteOff (const Request& r, InOrderMidiWriter& midi, InOrderMidiWriter& forTake);
    void applyRelease (int channel, int sample, InOrderMidiWriter& midi, InOrderMidiWriter& forTake);
    void light (int note, bool on) noexcept;

    LitFlags& lit;
    std::vector<Request> requests;
    std::array<int, kChannels * kNotes> sounders {};
    std::array<int, kChannels * kNotes> lightingSounders {};
    std::array<int, kNotes> lightingCount {};
    int soundingCount = 0; // (channel, note) pairs with a sounder
};
