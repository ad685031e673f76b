#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The transport of the Standalone app, where no host gives Korvani a
    timeline: a play head that counts from bar 1 while playing, advanced by
    the samples of each audio block at the tempo and sample rate.

    Threads: the message thread asks to play or stop and sets the tempo; the
    audio thread reads the position with getPosition() and calls advance()
    after each block. Requests take effect at the end of the block in which
    they arrive, so every block sees one consistent tempo and position.
    Anything may read the published position (for display). */
class PracticeTransport : public juce::AudioPlayHead
{
public:
    static constexpr double kMinTempo = 20.0;
    static constexpr double kMaxTempo = 300.0;
    static constexpr double kDefaultTempo = 120.0;
    static constexpr int kBeatsPerBar = 4;

    // Message thread --------------------------------------------------------
    /** Limited to 20..300 beats per minute; a value that is not a finite
        number is ignored. */
    void setTempo (double beatsPerMinute) noexcept;
    /** The tempo last asked for. */
    double getTempo() const noexcept { return requestedTempo.load(); }

    /** Starts counting again from bar 1, beat 1 (also when already playing). */
    void play() noexcept;
    /** Stops and goes back to the start. */
    void stop() noexcept;
    /** Stops when playing (or asked to play), plays otherwise. */
    void togglePlaying() noexcept;
    /** What the user last asked for: true after play(), false after stop(). */
    bool isPlayRequested() const noexcept { return playRequested.load(); }

    // Audio thread ----------------------------------------------------------
    juce::Optional<PositionInfo> getPosition() const override;

    /** Call once after every audio block of numSamples samples. Blocks with no
        samples or an unusable rate move nothing but still apply requests. */
    void advance (int numSamples, double sampleRate) noexcept;

    // Any thread ------------------------------------------------------------
    /** Quarter notes from the start of bar 1 at the start of the next block. */
    double getPpq() const noexcept { return ppq.load(); }
    /** Whether the audio thread is playing (not merely asked to). */
    bool isPlaying() const noexcept { return playing.load(); }
    /** The tempo the audio thread counts with. */
    double getTempoInUse() const noexcept { return tempoInUse.load(); }

    /** Bar and beat of a position, both counted from 1 (bars of four beats). */
    struct BarAndBeat
    {
        int bar = 1;
        int beat = 1;
        bool operator== (const BarAndBeat& o) const noexcept { return bar == o.bar && beat == o.beat; }
    };
    static BarAndBeat barAndBeatAt (double quarterNotes) noexcept;

    static double limitTempo (double beatsPerMinute) noexcept;

private:
    // Written by the message thread.
    std::atomic<double> requestedTempo { kDefaultTempo };
    std::atomic<bool> playRequested { false };
    std::atomic<std::uint32_t> startCount { 0 };

    // Written by the audio thread only (in advance()).
    std::atomic<double> ppq { 0.0 };
    std::atomic<double> tempoInUse { kDefaultTempo };
    std::atomic<std::int64_t> samplesPlayed { 0 };
    std::atomic<bool> playing { false };
    std::uint32_t startsSeen = 0;
};
