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
    auto state = learnState.load();

    if (state == listening)
    {
        // When the audio thread ends the capture first, it is finished all the same.
        learnState.compare_exchange_strong (state, finished);
        return false;
    }

    // A capture that ended but was not completed yet is dropped.
    learnResetRequested.store (true);
    learnState.store (listening, std::memory_order_release);
    return true;
}

bool LearnCapture::stop() noexcept
{
    auto expected = (int) listening;
    return learnState.compare_exchange_strong (expected, finished);
}

bool LearnCapture::takeFinished() noexcept
{
    auto expected = (int) finished;
    return learnState.compare_exchange_strong (expected, idle);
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
    listeningThisBlock = learnState.load (std::memory_order_acquire) == listening;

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

    // A reset still pending means LEARN was clicked off and on again during
    // this block: the block belongs to the old capture and must not end the new one.
    if (hasLastPpq && (block.hostJustStopped || loopRestarted) && ! learnResetRequested.load())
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

    // Unless LEARN was clicked off meanwhile, which ended it already.
    auto expected = (int) listening;
    learnState.compare_exchange_strong (expected, finished);
}

void LearnCapture::appendCapped (const Note& note)
{
    if (learnedNotes.size() < kMaxCapturedNotes)
        learnedNotes.push_back (note);
}
