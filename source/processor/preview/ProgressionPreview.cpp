#include "processor/preview/ProgressionPreview.h"

#include <cmath>

namespace
{
    constexpr double kLookAheadBeats = 0.02;     // the same look-ahead as live snapping
    constexpr double kBeforeChordStart = 0.000001;

    const std::vector<PreviewEvent> noEvents;
    const ChordProgression noProgression;

    // How far a block may end from where its length says, and still be the
    // host playing on: rounding of positions, hosts that ramp the tempo.
    constexpr double kContinuityToleranceBeats = 1.0e-6;
    constexpr double kContinuityToleranceOfBlock = 0.01;
}

ProgressionPreview::ProgressionPreview() : events (&noEvents), progression (&noProgression)
{
}

void ProgressionPreview::install (const std::vector<PreviewEvent>& newEvents, const ChordProgression& newProgression,
                                  int newBuiltVersion, int newBuiltSnapMode) noexcept
{
    events = &newEvents;
    loopBeats = newProgression.totalBeats;
    progression = &newProgression;
    builtVersion = newBuiltVersion;
    builtSnapMode = newBuiltSnapMode;
    started = false;
}

void ProgressionPreview::clear() noexcept
{
    events = &noEvents;
    loopBeats = 0.0;
    progression = &noProgression;
    builtVersion = -1;
    builtSnapMode = 0;
    started = false;
}

double ProgressionPreview::entryBeat (double loopPosition) const noexcept
{
    if (progression->segments.empty())
        return loopPosition - kBeforeChordStart;

    // The chord a note played now would take. It is struck only once it has
    // begun: within 0.02 beats of a chord change (or of the loop's end) the
    // preview waits for the change instead of striking a chord that lies ahead.
    const auto lookAhead = loopPosition + kLookAheadBeats;
    const auto& chord = progression->segments[(size_t) chordIndexAtBeat (*progression, lookAhead)];
    const auto hasBegun = lookAhead < loopBeats && chord.startBeat <= loopPosition;

    return hasBegun ? chord.startBeat - kBeforeChordStart : loopPosition;
}

void ProgressionPreview::enter (double ppq, double loopPosition) noexcept
{
    // The timeline starts at the host's position; the catch-up reaches back
    // to the start of the chord under the playhead.
    blockStart = ppq;
    sentUntil = ppq - loopPosition + entryBeat (loopPosition);
    started = true;
}

bool ProgressionPreview::followsOn (double loopPosition, double beatsPerSample, double& timelinePosition) const noexcept
{
    // How far the loop position moved since the last block started, wrapping
    // at the loop's end as the host's own playback (or its loop) does. The
    // last block lasted its samples at its own tempo or at this block's (the
    // tempo changed somewhere in it): anything between is the host playing on.
    auto travelled = loopPosition - wrapLoopPosition (blockStart, loopBeats);
    if (travelled < 0.0)
        travelled += loopBeats;

    const auto samples = blockBeats / blockBeatsPerSample;
    const auto shortest = samples * juce::jmin (blockBeatsPerSample, beatsPerSample);
    const auto longest = samples * juce::jmax (blockBeatsPerSample, beatsPerSample);
    const auto tolerance = kContinuityToleranceBeats + longest * kContinuityToleranceOfBlock;

    if (travelled < shortest - tolerance || travelled > longest + tolerance)
        return false;

    timelinePosition = blockStart + travelled;
    return true;
}

void ProgressionPreview::playBlock (const Block& block, PreviewOutput& output)
{
    if (block.numSamples <= 0)
        return; // an empty block takes no time

    if (! block.hasPosition || ! block.playing || loopBeats <= 0.0)
    {
        started = false; // the next start enters at the chord under the playhead
        allNotesOff (output);
        return;
    }

    const auto b = block.beatsPerSample;
    const auto loopPosition = wrapLoopPosition (block.ppq, loopBeats);

    auto justStarted = false;
    double timeline = 0.0;
    if (! started)
    {
        enter (block.ppq, loopPosition);
        timeline = blockStart;
        justStarted = true;
    }
    else if (! followsOn (loopPosition, b, timeline))
    {
        // The host moved the playhead (a click in its timeline, or a host
        // loop that is not a whole number of progression loops). Sending
        // every event in between would strike a burst of zero-length notes,
        // so end the sounding chord and enter again instead.
        allNotesOff (output);
        enter (block.ppq, loopPosition);
        timeline = blockStart;
        justStarted = true;
    }

    blockStart = timeline;
    blockBeats = block.numSamples * b;
    blockBeatsPerSample = b;

    // The block's events: those whose nearest sample lies inside it.
    const auto windowEnd = timeline + (block.numSamples - 0.5) * b;

    if (block.inputHeld || block.boundaryDragActive)
    {
        // A held key or a drag: keep up, play nothing.
        sentUntil = juce::jmax (sentUntil, windowEnd);
        allNotesOff (output);
        return;
    }

    // Never more than one loop's worth of events in one block.
    const auto from = juce::jmax (sentUntil, windowEnd - loopBeats);
    const auto firstLap = std::floor (from / loopBeats);
    const auto lastLap = std::floor (windowEnd / loopBeats);

    for (auto lap = firstLap; lap <= lastLap; lap += 1.0)
    {
        const auto lapStart = lap * loopBeats;
        for (const auto& event : *events)
        {
            const auto at = lapStart + event.beat;
            if (at > windowEnd)
                break;
            if (at <= from)
                continue;

            // Events at or before the block's start are late (entering, or
            // the tempo rose): they go out at once. Entering, only the note-ons
            // of the chord under the playhead are struck.
            const auto late = at <= timeline;
            if (late && justStarted && ! event.isNoteOn)
                continue;

            const auto sample = late ? 0 : (int) std::lround ((at - timeline) / b);
            write (output, event, juce::jlimit (0, block.numSamples - 1, sample));
        }
    }

    sentUntil = juce::jmax (sentUntil, windowEnd);
}

void ProgressionPreview::allNotesOff (PreviewOutput& output)
{
    for (int note = 0; note < 128; ++note)
        if (previewNoteSounding[(size_t) note])
            write (output, { 0.0, false, note }, 0);
}

void ProgressionPreview::write (PreviewOutput& output, const PreviewEvent& event, int sample)
{
    const auto note = event.note & 0x7F;
    auto& sounding = previewNoteSounding[(size_t) note];

    if (event.isNoteOn)
    {
        // Entering again on a chord that still sounds strikes its notes again.
        if (sounding)
            output.notes.stop (0x80, note, 0, sample, OutputNotes::Part::preview);
        output.notes.start (0x90, note, kNoteOnVelocity, sample, OutputNotes::Part::preview);
        sounding = true;
    }
    else if (sounding)
    {
        output.notes.stop (0x80, note, 0, sample, OutputNotes::Part::preview);
        sounding = false;
    }
}
