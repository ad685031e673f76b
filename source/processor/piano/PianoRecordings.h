#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/** One recorded piano note, decoded once and never changed afterwards.

    The recordings are 16-bit, so they are kept as 16-bit integers: half the
    memory of floats, and sample() gives exactly the float a decoder would. */
struct PianoRecording
{
    juce::String stem;               // resource name without "_flac", e.g. "Ds4"
    int rootNote = 0;                // the MIDI note it was recorded at
    double sourceSampleRate = 0.0;
    int length = 0;                  // playable samples; each channel holds 4 more (zeros past the end)
    std::vector<std::vector<int16_t>> channels; // one or two

    static constexpr float kSampleScale = 1.0f / 32768.0f;

    int getNumChannels() const noexcept { return (int) channels.size(); }

    /** Sample i of a channel, -1.0 to just below 1.0. */
    float sample (int channel, int i) const noexcept
    {
        return (float) channels[(size_t) channel][(size_t) i] * kSampleScale;
    }
};

/** The 30 compiled-in piano recordings, decoded.

    Decoding every recording takes a noticeable part of a second and about
    50 MB, so the decoded set is shared by every instance in the process:
    shared() decodes on the first call and hands out the same immutable set
    while any instance holds it; it is released with the last holder. */
class PianoRecordings
{
public:
    struct Root
    {
        const char* stem;
        int note;
    };

    /** The sampled notes in table order, every three semitones from A0 to C8. */
    static constexpr std::array<Root, 30> kRoots { {
        { "A0", 21 }, { "C1", 24 }, { "Ds1", 27 }, { "Fs1", 30 }, { "A1", 33 }, { "C2", 36 },
        { "Ds2", 39 }, { "Fs2", 42 }, { "A2", 45 }, { "C3", 48 }, { "Ds3", 51 }, { "Fs3", 54 },
        { "A3", 57 }, { "C4", 60 }, { "Ds4", 63 }, { "Fs4", 66 }, { "A4", 69 }, { "C5", 72 },
        { "Ds5", 75 }, { "Fs5", 78 }, { "A5", 81 }, { "C6", 84 }, { "Ds6", 87 }, { "Fs6", 90 },
        { "A6", 93 }, { "C7", 96 }, { "Ds7", 99 }, { "Fs7", 102 }, { "A7", 105 }, { "C8", 108 }
    } };

    /** Index into kRoots of the root nearest to a MIDI note; the lower wins a tie. */
    static int nearestRootIndex (int midiNote) noexcept;

    /** The MIDI notes 0..127 whose nearest root is kRoots[rootIndex]. */
    static juce::BigInteger noteRangeOf (int rootIndex);

    /** Looks a compiled-in resource up by name ("A0_flac"); null when missing. */
    using ResourceLookup = const char* (*) (const char* resourceName, int& dataSizeInBytes);

    /** Decodes every recording that can be found and read, in table order;
        missing or unreadable ones are left out. */
    static std::shared_ptr<const PianoRecordings> decode (ResourceLookup lookup);

    /** The compiled-in recordings, shared by all holders in the process. */
    static std::shared_ptr<const PianoRecordings> shared();

    const std::vector<PianoRecording>& getRecordings() const noexcept { return recordings; }

private:
    std::vector<PianoRecording> recordings;
};
