#include "processor/piano/AuditionNotes.h"

#include <cmath>

namespace
{
    void addNote (juce::MidiBuffer& midiOut, bool on, int note, int sample) noexcept
    {
        const juce::uint8 bytes[] = { (juce::uint8) (on ? 0x90 : 0x80),
                                      (juce::uint8) (note & 0x7F),
                                      (juce::uint8) (on ? AuditionNotes::kVelocity : 0) };
        midiOut.addEvent (bytes, 3, sample);
    }
}

bool AuditionNotes::queue (int note) noexcept
{
    if (! juce::isPositiveAndBelow (note, 128))
        return false;

    const auto scope = auditionFifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;

    auditionNotes[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = note;
    return true;
}

void AuditionNotes::process (juce::MidiBuffer& midiOut, int numSamples, double sampleRate) noexcept
{
    {
        const auto scope = auditionFifo.read (auditionFifo.getNumReady());
        scope.forEach ([&] (int index) { strike (midiOut, auditionNotes[(size_t) index], sampleRate); });
    }

    for (auto i = pendingNoteOffCount; --i >= 0;)
    {
        auto& entry = pendingNoteOffs[(size_t) i];
        if (entry.samplesLeft < numSamples)
        {
            addNote (midiOut, false, entry.note, juce::jmax (0, entry.samplesLeft));
            entry = pendingNoteOffs[(size_t) --pendingNoteOffCount];
        }
        else
        {
            entry.samplesLeft -= numSamples;
        }
    }
}

void AuditionNotes::strike (juce::MidiBuffer& midiOut, int note, double sampleRate) noexcept
{
    PendingNoteOff* entry = nullptr;

    // A note still sounding is ended and struck again in the same entry.
    for (auto i = pendingNoteOffCount; --i >= 0 && entry == nullptr;)
        if (pendingNoteOffs[(size_t) i].note == note)
            entry = &pendingNoteOffs[(size_t) i];

    if (entry != nullptr)
        addNote (midiOut, false, note, 0);
    else if (pendingNoteOffCount < kMaxSounding)
        entry = &pendingNoteOffs[(size_t) pendingNoteOffCount++];
    else
        return; // every entry is taken: the note is dropped

    addNote (midiOut, true, note, 0);
    // 0.7 s in whole samples; a rate times 7 / 10 is exact where a rate times 0.7 is not (44100 Hz: 30870).
    *entry = { note, juce::jmax (1, (int) std::floor (sampleRate * kNoteTenthsOfASecond / 10.0)) };
}

void AuditionNotes::reset() noexcept
{
    auditionFifo.reset();
    pendingNoteOffCount = 0;
}
