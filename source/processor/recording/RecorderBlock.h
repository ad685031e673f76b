#pragma once

struct HostTransport;

/** What the take recorder and the learn capture need to know about one
    block: where the host is, whether it plays or has just stopped, and how
    long the block lasts. */
struct RecorderBlock
{
    double ppq = 0.0;               // host position at the block's first sample
    bool hasPosition = false;       // the host reported a position
    bool playing = false;
    bool hostJustStopped = false;   // playing in the last block, not in this one
    int numSamples = 0;
    double beatsPerSample = 0.0;

    static RecorderBlock from (const HostTransport& transport, bool wasPlaying, int numSamples,
                               double beatsPerSample) noexcept;

    /** Host position just after the block's last sample. */
    double endPpq() const noexcept { return ppq + numSamples * beatsPerSample; }
};
