#include "processor/preview/ProgressionPreview.h"

#include <cmath>

namespace
{
    constexpr double kLookAheadBeats = 0.02;     // the same look-ahead as live snapping
    constexpr double kBeforeChordStart = 0.000001;
    constexpr size_t kReservedChords = 8;
}

ProgressionPreview::ProgressionPreview()
{
    events.reserve (kReservedEvents);
    progression.segments.reserve (kReservedChords);
}

void ProgressionPreview::install (const std::vector<PreviewEvent>& newEvents, const ChordProgression& newProgression,
                                  int newBuiltVersion, int newBuiltSnapMode)
{
    events.assign (newEvents.begin(), newEvents.end());
    loopBeats = newProgression.totalBeats;
    progression = newProgression;
    builtVersion = newBuiltVersion;
    builtSnapMode = newBuiltSnapMode;
    lastBeat = -1.0;
}

void ProgressionPreview::clear()
{
    events.clear();
    loopBeats = 0.0;
    progression.segments.clear();
    progression.totalBeats = 0.0;
    builtVersion = -1;
    builtSnapMode = 0;
    lastBeat = -1.0;
}

double ProgressionPreview::entryBeat (double loopPosition) const noexcept
{
    if (progression.segments.empty())
        return loopPosition - kBeforeChordStart;

    // The chord a note played now would take. It is struck only once it has
    // begun: within 0.02 beats of a chord change (or of the loop's end) the
    // preview waits for the change instead of striking a chord that lies ahead.
    const auto lookAhead = loopPosition + kLookAheadBeats;
    const auto& chord = progression.segments[(size_t) chordIndexAtBeat (progression, lookAhead)];
    const auto hasBegun = lookAhead < loopBeats && chord.startBeat <= loopPosition;

    return hasBegun ? chord.startBeat - kBeforeChordStart : loopPosition;
}

void ProgressionPreview::playBlock (const Block& block, PreviewOutput& output)
{
    auto justStarted = false;
    if (lastBeat < 0.0 && block.hasPosition && loopBeats > 0.0)
    {
        lastBeat = entryBeat (wrapLoopPosition (block.ppq, loopBeats));
        justStarted = true;
    }

    const auto canPlay = block.hasPosition && block.playing && ! block.inputHeld
                         && ! block.boundaryDragActive && loopBeats > 0.0;
    if (! canPlay)
    {
        if (! block.playing || ! block.hasPosition)
            lastBeat = -1.0; // the next start enters at the chord under the playhead
        else if (! justStarted && loopBeats > 0.0)
        {
            lastBeat = wrapLoopPosition (block.ppq, loopBeats); // a held key or a drag: keep up, play nothing
            lastBlockBeats = block.numSamples * block.beatsPerSample;
        }

        allNotesOff (output);
        return;
    }

    const auto current = wrapLoopPosition (block.ppq, loopBeats);

    // The host moved the playhead (a click in its timeline, or a host loop
    // shorter than the progression): the position moved by more than the last
    // block lasted. Sending every event in between would strike a burst of
    // zero-length notes, so end the sounding chord and enter again instead.
    if (! justStarted && hasJumped (current))
    {
        allNotesOff (output);
        lastBeat = entryBeat (current);
        justStarted = true;
    }

    if (lastBeat <= current)
    {
        for (const auto& event : events)
        {
            if (event.beat > current)
                break;
            if (event.beat <= lastBeat || (justStarted && ! event.isNoteOn))
                continue;

            const auto sample = justStarted ? 0 : (int) std::lround ((event.beat - current) / block.beatsPerSample);
            write (output, event, juce::jlimit (0, juce::jmax (0, block.numSamples - 1), sample));
        }
    }
    else
    {
        // The loop wrapped: the rest of the loop, then its start up to here.
        for (const auto& event : events)
            if (event.beat > lastBeat)
                write (output, event, 0);

        for (const auto& event : events)
        {
            if (event.beat > current)
                break;
            write (output, event, 0);
        }
    }

    lastBeat = current;
    lastBlockBeats = block.numSamples * block.beatsPerSample;
}

bool ProgressionPreview::hasJumped (double current) const noexcept
{
    // How far the loop position moved since the last block, wrapping at the
    // loop's end as the host's own playback does.
    const auto travelled = current >= lastBeat ? current - lastBeat : loopBeats - lastBeat + current;
    const auto tolerance = 1.0e-6 + lastBlockBeats * 0.01;
    return travelled > lastBlockBeats + tolerance;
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
    const juce::uint8 bytes[] = { (juce::uint8) (event.isNoteOn ? 0x90 : 0x80),
                                  (juce::uint8) note,
                                  (juce::uint8) (event.isNoteOn ? kNoteOnVelocity : 0) };
    output.midi.addEvent (bytes, 3, sample);

    previewNoteSounding[(size_t) note] = event.isNoteOn;
    output.outputNoteSounding[(size_t) note].store (event.isNoteOn, std::memory_order_relaxed);
}
