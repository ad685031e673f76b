#include "processor/piano/AuditionNotes.h"

#include <cmath>

namespace
{
    // Audition notes sound on channel 1.
    constexpr int kNoteOn = 0x90, kNoteOff = 0x80;
    constexpr auto kPart = OutputNotes::Part::audition;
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

void AuditionNotes::process (OutputNotes& notes, int numSamples, double sampleRate) noexcept
{
    {
        const auto scope = auditionFifo.read (auditionFifo.getNumReady());
        scope.forEach ([&] (int index) { strike (notes, auditionNotes[(size_t) index], sampleRate); });
    }

    for (auto i = pendingNoteOffCount; --i >= 0;)
    {
        auto& entry = pendingNoteOffs[(size_t) i];
        if (entry.samplesLeft < numSamples)
        {
            notes.stop (kNoteOff, entry.note, 0, juce::jmax (0, entry.samplesLeft), kPart);
            entry = pendingNoteOffs[(size_t) --pendingNoteOffCount];
        }
        else
        {
            entry.samplesLeft -= numSamples;
        }
    }
}

void AuditionNotes::strike (OutputNotes& notes, int note, double sampleRate) noexcept
{
    PendingNoteOff* entry = nullptr;

    // A note still sounding is ended and struck again in the same entry.
    for (auto i = pendingNoteOffCount; --i >= 0 && entry == nullptr;)
        if (pendingNoteOffs[(size_t) i].note == note)
            entry = &pendingNoteOffs[(size_t) i];

    if (entry != nullptr)
        notes.stop (kNoteOff, note, 0, 0, kPart);
    else if (pendingNoteOffCount < kMaxSounding)
        entry = &pendingNoteOffs[(size_t) pendingNoteOffCount++];
    else
        return; // every entry is taken: the note is dropped

    notes.start (kNoteOn, note, kVelocity, 0, kPart);
    // 0.7 s in whole samples; a rate times 7 / 10 is exact where a rate times 0.7 is not (44100 Hz: 30870).
    *entry = { note, juce::jmax (1, (int) std::floor (sampleRate * kNoteTenthsOfASecond / 10.0)) };
}

void AuditionNotes::dropWaiting() noexcept
{
    const auto scope = auditionFifo.read (auditionFifo.getNumReady());
    juce::ignoreUnused (scope);
}
