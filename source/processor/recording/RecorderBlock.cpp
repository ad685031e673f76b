/*
 * Copies one block's host transport state and length into a RecorderBlock, deriving only whether
 * the host has just stopped.
 */
#include "processor/recording/RecorderBlock.h"

#include "processor/HostTransport.h"

RecorderBlock RecorderBlock::from (const HostTransport& transport, bool wasPlaying, int numSamples,
                                   double beatsPerSample) noexcept
{
    RecorderBlock block;
    block.ppq = transport.ppq;
    block.hasPosition = transport.hasPosition;
    block.playing = transport.playing;
    // True only when the previous block played and this one does not, so it holds for a single
    // block.
    block.hostJustStopped = wasPlaying && ! transport.playing;
    block.numSamples = numSamples;
    block.beatsPerSample = beatsPerSample;
    return block;
}
