#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What one block knows about the host's transport, already validated: the
    tempo is finite and positive, and a position is only present when it is
    a finite number of quarter notes. */
struct HostTransport
{
    static constexpr double kDefaultTempo = 120.0;

    double tempo = kDefaultTempo;
    double ppq = 0.0;
    bool hasPosition = false;
    bool playing = false;

    /** Reads the play head; no play head or no position counts as stopped at 0. */
    static HostTransport read (juce::AudioPlayHead* playHead);

    /** Beats (quarter notes) per sample; always finite and positive for a
        finite positive sample rate. */
    double beatsPerSample (double sampleRate) const noexcept { return tempo / 60.0 / sampleRate; }
};

/** A usable sample rate: finite and above 0. */
inline bool isUsableSampleRate (double rate) noexcept
{
    return std::isfinite (rate) && rate > 0.0;
}
