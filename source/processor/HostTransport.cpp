/*
 * Fills a HostTransport from the host's play head, keeping its defaults (120 BPM, stopped, no
 * position) for any value the host leaves out or reports as non-finite.
 */
#include "processor/HostTransport.h"

HostTransport HostTransport::read (juce::AudioPlayHead* playHead)
{
    HostTransport transport;
    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return transport;

    // Hosts have been seen to report a tempo of 0 or garbage while stopped.
    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
        transport.tempo = *bpm;

    transport.playing = position->getIsPlaying();

    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        transport.ppq = *ppq;
        // Only a finite ppq sets hasPosition, so ppq can be trusted whenever it is true.
        transport.hasPosition = true;
    }
    return transport;
}
