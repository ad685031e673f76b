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
    // The schedule is ready in the published snapshot; the next block
    // installs it from the snapshot it plays.
    const auto mode = snapMode.load (std::memory_order_relaxed);
    if (progressionHandOver.latest()->previewFor (mode).empty())
        return;

    previewInstallRequested.store (true);
    previewActive.store (true);
}

void KorvaniMidiFxProcessor::stopPreview()
{
    previewActive.store (false);
    previewSilenceRequested.store (true);
}

void KorvaniMidiFxProcessor::installPreview (const ProgressionSnapshot& snapshot, int mode) noexcept
{
    // The snapshot stays pinned while its schedule plays, even after the
    // block loop has adopted a newer one (a boundary drag keeps the old one).
    progressionHandOver.retain (&snapshot);
    if (previewSnapshot != nullptr)
        progressionHandOver.release (previewSnapshot);
    previewSnapshot = &snapshot;

    preview.install (snapshot.previewFor (mode), snapshot.progression, snapshot.version, mode);
}

void KorvaniMidiFxProcessor::dropPreviewSchedule() noexcept
{
    if (previewSnapshot == nullptr)
        return;

    preview.clear();
    progressionHandOver.release (previewSnapshot);
    previewSnapshot = nullptr;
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
    {
        dropPreviewSchedule(); // stopped: the next start installs the schedule afresh
        return;
    }

    const auto& snapshot = progressionHandOver.current();
    const auto mode = snapMode.load (std::memory_order_relaxed);

    if (previewInstallRequested.exchange (false))
        installPreview (snapshot, mode);

    if (hostJustStopped)
    {
        preview.allNotesOff (previewOutput);
        preview.forgetPosition();
        return;
    }

    // Follow edits of the progression and the snap mode, but not in the middle of a boundary drag.
    if (! boundaryDragActive.load() && preview.isOutOfDate (snapshot.version, mode))
    {
        preview.allNotesOff (previewOutput);
        installPreview (snapshot, mode);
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
