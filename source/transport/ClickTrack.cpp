/*
 * Each sample checks whether the play position, which moves by tempo / 60 / sampleRate beats per
 * sample from startPpq, has reached the next whole beat. If so, start() restarts a decaying sine
 * at the bar or beat pitch, and the sine is added to every non-null channel. The ringing state
 * (remaining, length, phase) carries over from block to block, so a tick that starts near the end
 * of one block finishes in the next.
 */
#include "transport/ClickTrack.h"

#include "transport/PracticeTransport.h"

#include <cmath>

void ClickTrack::start (double frequency, double sampleRate) noexcept
{
    // At least one sample, so the envelope's division by length never divides by zero; 0.03 s at
    // 48000 Hz gives 1440 samples.
    length = juce::jmax (1, (int) std::lround (kClickSeconds * sampleRate));
    remaining = length;
    phase = 0.0;
    phaseStep = juce::MathConstants<double>::twoPi * frequency / sampleRate;
}

void ClickTrack::render (juce::AudioBuffer<float>& buffer, int numSamples, double startPpq,
                         double tempo, double sampleRate, bool playing) noexcept
{
    render (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
            juce::jmin (numSamples, buffer.getNumSamples()), startPpq, tempo, sampleRate, playing);
}

void ClickTrack::render (float* const* channels, int numChannels, int numSamples, double startPpq,
                         double tempo, double sampleRate, bool playing) noexcept
{
    if (numSamples <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return;

    const auto beatsPerSample = (std::isfinite (tempo) && tempo > 0.0) ? tempo / 60.0 / sampleRate : 0.0;
    const auto canStart = playing && beatsPerSample > 0.0 && std::isfinite (startPpq) && startPpq >= 0.0;

    // The next whole beat at or after the block's start, and the sample it falls on.
    auto nextBeat = canStart ? std::ceil (startPpq - 1.0e-9) : 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // The same tolerance as above, so a beat that lands a rounding error after this sample
        // still ticks here rather than one sample later.
        if (canStart && startPpq + i * beatsPerSample >= nextBeat - 1.0e-9)
        {
            // Beat 4 gives 4 % 4 = 0, the first beat of bar 2, so it gets the higher bar pitch;
            // beat 5 gives 1, the beat pitch.
            const auto beatInBar = (long long) nextBeat % PracticeTransport::kBeatsPerBar;
            start (beatInBar == 0 ? kBarFrequency : kBeatFrequency, sampleRate);
            nextBeat += 1.0;
        }

        if (remaining <= 0)
            continue;

        // Falls linearly from 1 to 1/length; squaring it below makes the tick die away faster than
        // a straight ramp.
        const auto envelope = (float) remaining / (float) length;
        const auto sample = kLevel * envelope * envelope * (float) std::sin (phase);
        phase += phaseStep;
        --remaining;

        for (int c = 0; c < numChannels; ++c)
            if (channels[c] != nullptr)
                channels[c][i] += sample;
    }
}
