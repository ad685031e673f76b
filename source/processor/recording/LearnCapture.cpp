#include "processor/recording/LearnCapture.h"

namespace
{
    // A playhead this far behind the last block's start has jumped back (a loop restart).
    constexpr double kJumpBackToleranceBeats = 0.001;
}

LearnCapture::LearnCapture()
{
    learnedNotes.reserve (kMaxCapturedNotes);
    resetCapture();
}

//==============================================================================
bool LearnCapture::toggle()
{
    if (learnActive.load())
    {
        // The audio thread may end the capture at the same moment; whoever
        // clears the flag reports the end, so completion runs once.
        if (learnActive.exchange (false))
            learnFinished.store (true);
        return false;
    }

    learnFinished.store (false);
    learnResetRequested.store (true);
    learnActive.store (true, std::memory_order_release);
    return true;
}

std::vector<LearnCapture::Note> LearnCapture::takeCapturedNotes()
{
    const juce::ScopedLock lock (learnLock);

    std::vector<Note> notes (learnedNotes);
    learnedNotes.clear(); // keeps the reserved room for the audio thread

    closeOpenNotes (notes);
    return notes;
}

//==============================================================================
void LearnCapture::beginBlock (double beatsPerSample)
{
    blockBeatsPerSample = beatsPerSample;

    // LEARN is read before the reset request: a capture switched on after
    // this read is reset and listened to from the next block on, and one
    // seen here has its reset (raised before it) taken below.
    listeningThisBlock = learnActive.load (std::memory_order_acquire);

    if (learnResetRequested.exchange (false))
    {
        const juce::ScopedLock lock (learnLock);
        resetCapture();
    }
}

void LearnCapture::noteOn (int note, int velocity, int sampleOffset)
{
    if (! juce::isPositiveAndBelow (note, kNotes))
        return;

    const juce::ScopedLock lock (learnLock);
    const auto index = (size_t) note;
    learnNoteOpen[index] = true;
    learnNoteStart[index] = sampleOffset * blockBeatsPerSample + learnClockBeats;
    learnNoteVelocity[index] = velocity;
}

void LearnCapture::noteOff (int note, int sampleOffset)
{
    if (! juce::isPositiveAndBelow (note, kNotes))
        return;

    const juce::ScopedLock lock (learnLock);
    const auto index = (size_t) note;
    const auto endBeat = sampleOffset * blockBeatsPerSample + learnClockBeats;

    if (learnNoteOpen[index] && learnNoteStart[index] < endBeat)
        appendCapped ({ learnNoteStart[index], endBeat, note, learnNoteVelocity[index] });

    learnNoteOpen[index] = false;
}

void LearnCapture::endBlock (const RecorderBlock& block)
{
    if (! listeningThisBlock)
        return;

    {
        const juce::ScopedLock lock (learnLock);
        learnClockBeats += block.numSamples * block.beatsPerSample;
    }

    if (! block.hasPosition)
        return; // the clock runs on, but the capture cannot end by itself

    const auto loopRestarted = block.playing && block.ppq < learnLastPpq - kJumpBackToleranceBeats;

    if (hasLastPpq && (block.hostJustStopped || loopRestarted))
    {
        endCapture();
        return;
    }

    hasLastPpq = block.playing;
    learnLastPpq = block.playing ? block.ppq : 0.0;
}

//==============================================================================
void LearnCapture::resetCapture() noexcept
{
    learnedNotes.clear();
    learnNoteOpen.fill (false);
    learnNoteStart.fill (0.0);
    learnNoteVelocity.fill (kDefaultVelocity);
    learnClockBeats = 0.0;
    hasLastPpq = false;
}

void LearnCapture::closeOpenNotes (std::vector<Note>& into)
{
    for (int note = 0; note < kNotes; ++note)
    {
        const auto index = (size_t) note;

        if (! learnNoteOpen[index])
            continue;

        if (learnClockBeats - learnNoteStart[index] > kMinClosedNoteBeats && into.size() < kMaxCapturedNotes)
            into.push_back ({ learnNoteStart[index], learnClockBeats, note, learnNoteVelocity[index] });

        learnNoteOpen[index] = false;
    }
}

void LearnCapture::endCapture()
{
    {
        const juce::ScopedLock lock (learnLock);
        closeOpenNotes (learnedNotes);
    }

    hasLastPpq = false;

    if (learnActive.exchange (false))
        learnFinished.store (true);
}

void LearnCapture::appendCapped (const Note& note)
{
    if (learnedNotes.size() < kMaxCapturedNotes)
        learnedNotes.push_back (note);
}
