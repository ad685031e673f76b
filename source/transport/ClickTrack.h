#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short tick on every beat, higher on the first beat of a bar, for the
    Standalone app's practice transport. Audio thread only; allocates nothing. */
class ClickTrack
{
public:
    static constexpr double kClickSeconds = 0.03;
    static constexpr double kBarFrequency = 1760.0;
    static constexpr double kBeatFrequency = 1320.0;
    static constexpr float kLevel = 0.35f;

    /** Adds the ticks of one block to every channel of the buffer, from its
        sample 0 to numSamples. startPpq is the position at the block's first
        sample; a tick sounds where a whole beat falls inside the block. When
        not playing, a tick already ringing finishes and no new one starts. */
    void render (juce::AudioBuffer<float>& buffer, int numSamples, double startPpq,
                 double tempo, double sampleRate, bool playing) noexcept;

    /** Same, into raw channel pointers (null channels are skipped). */
    void render (float* const* channels, int numChannels, int numSamples, double startPpq,
                 double tempo, double sampleRate, bool playing) noexcept;

    /** Silences a ringing tick. */
    void reset() noexcept { remaining = 0; }

private:
    void start (double frequency, double sampleRate) noexcept;

    int remaining = 0;
    int length = 1;
    double phase = 0.0;
    double phaseStep = 0.0;
};
