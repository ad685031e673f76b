// The processor's side of the progression preview: starting and stopping it
// on the message thread, and its step of the block loop.
#include "processor/PluginProcessor.h"

std::vector<KorvaniMidiFxProcessor::PreviewEvent>
KorvaniMidiFxProcessor::buildPreviewEvents (const ChordProgression& progression, int mode) const
{
    return PreviewSchedule::build (progression, getCurrentKeyScaleInfo(), mode);
}

void KorvaniMidiFxProcessor::startPreview()
{
    // The version is read before the snapshot: a rebuild in between then only
    // makes the block loop rebuild the schedule once more.
    const auto version = progressionVersion.load();
    const auto snapshot = getCurrentProgressionSnapshot();
    const auto mode = snapMode.load (std::memory_order_relaxed);
    const auto events = buildPreviewEvents (snapshot, mode);
    if (events.empty())
        return;

    const juce::ScopedLock lock (previewLock);
    preview.install (events, snapshot, version, mode);
    previewActive.store (true);
}

void KorvaniMidiFxProcessor::stopPreview()
{
    {
        const juce::ScopedLock lock (previewLock);
        previewActive.store (false);
        preview.clear();
    }
    previewSilenceRequested.store (true);
}

void KorvaniMidiFxProcessor::silencePreviewIfRequested()
{
    if (previewSilenceRequested.exchange (false))
    {
        PreviewOutput previewOutput { output };
        preview.allNotesOff (previewOutput);
    }
}

void KorvaniMidiFxProcessor::runPreview (const HostTransport& transport, bool hostJustStopped,
                                         double beatsPerSample, int numSamples)
{
    silencePreviewIfRequested();

    PreviewOutput previewOutput { output };

    if (! previewActive.load())
        return;

    const juce::ScopedLock lock (previewLock);
    if (! previewActive.load())
        return; // stopped while this block waited for the lock

    if (hostJustStopped)
    {
        preview.allNotesOff (previewOutput);
        preview.forgetPosition();
        return;
    }

    // Follow edits of the progression and the snap mode, but not in the middle of a boundary drag.
    const auto mode = snapMode.load (std::memory_order_relaxed);
    if (! boundaryDragActive.load() && preview.isOutOfDate (progressionVersion.load(), mode))
    {
        preview.allNotesOff (previewOutput);

        // Rebuilding allocates; it happens only when the progression or the snap mode changed.
        const auto version = progressionVersion.load();
        const auto snapshot = getCurrentProgressionSnapshot();
        preview.install (buildPreviewEvents (snapshot, mode), snapshot, version, mode);
        previewActive.store (true);
    }

    ProgressionPreview::Block block;
    block.ppq = transport.ppq;
    block.hasPosition = transport.hasPosition;
    block.playing = transport.playing;
    block.inputHeld = notes.isAnyInputHeld();
    block.boundaryDragActive = boundaryDragActive.load();
    block.beatsPerSample = beatsPerSample;
    block.numSamples = numSamples;
    preview.playBlock (block, previewOutput);
}
