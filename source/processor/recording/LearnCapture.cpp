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

    // A capture that ended but was not completed yet is dropped, and what the
    // audio thread still sends of it is ignored: the new capture has a new
    // number, which the audio thread reads before it listens.
    {
        const juce::ScopedLock lock (learnLock);
        resetCapture();
        captureNumber.fetch_add (1);
    }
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

void LearnCapture::drain()
{
    const juce::ScopedLock lock (learnLock);
    const auto current = captureNumber.load();

    played.drain ([&] (const Played& p)
    {
        if (p.capture != current)
            return; // an earlier capture's

        const auto index = (size_t) p.note;
        if (p.isNoteOn)
        {
            learnNoteOpen[index] = true;
            learnNoteStart[index] = p.beat;
            learnNoteVelocity[index] = p.velocity;
            return;
        }

        if (learnNoteOpen[index] && learnNoteStart[index] < p.beat)
            appendCapped ({ learnNoteStart[index], p.beat, p.note, learnNoteVelocity[index] });
        learnNoteOpen[index] = false;
    });
}

std::vector<LearnCapture::Note> LearnCapture::takeCapturedNotes()
{
    const juce::ScopedLock lock (learnLock);
    drain();

    std::vector<Note> notes (learnedNotes);
    learnedNotes.clear(); // keeps the reserved room

    // The clock stands still once the capture has ended.
    closeOpenNotes (notes, learnClockBeats.load (std::memory_order_acquire));
    return notes;
}

//==============================================================================
void LearnCapture::beginBlock (double beatsPerSample) noexcept
{
    blockBeatsPerSample = beatsPerSample;

    // LEARN is read before the capture's number: a capture switched on after
    // this read is listened to from the next block on, and one seen here
    // has its new number (raised before it) read below.
    listeningThisBlock = learnState.load (std::memory_order_acquire) == listening;

    const auto number = captureNumber.load (std::memory_order_acquire);
    if (number != followedCapture)
    {
        followedCapture = number;
        clockBeats = 0.0;
        learnClockBeats.store (0.0, std::memory_order_release);
        audioNoteOpen.fill (false);
        hasLastPpq = false;
    }
}

void LearnCapture::noteOn (int note, int velocity, int sampleOffset) noexcept
{
    if (! juce::isPositiveAndBelow (note, kNotes))
        return;

    audioNoteOpen[(size_t) note] = true;
    send ({ sampleOffset * blockBeatsPerSample + clockBeats, followedCapture, note, velocity, true });
}

void LearnCapture::noteOff (int note, int sampleOffset) noexcept
{
    if (! juce::isPositiveAndBelow (note, kNotes) || ! audioNoteOpen[(size_t) note])
        return;

    audioNoteOpen[(size_t) note] = false;
    send ({ sampleOffset * blockBeatsPerSample + clockBeats, followedCapture, note, 0, false });
}

void LearnCapture::endBlock (const RecorderBlock& block) noexcept
{
    if (! listeningThisBlock)
        return;

    clockBeats += block.numSamples * block.beatsPerSample;
    learnClockBeats.store (clockBeats, std::memory_order_release);

    if (! block.hasPosition)
        return; // the clock runs on, but the capture cannot end by itself

    const auto loopRestarted = block.playing && block.ppq < learnLastPpq - kJumpBackToleranceBeats;

    // A new number means LEARN was clicked off and on again during this
    // block: the block belongs to the old capture and must not end the new one.
    if (hasLastPpq && (block.hostJustStopped || loopRestarted) && captureNumber.load() == followedCapture)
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
}

void LearnCapture::closeOpenNotes (std::vector<Note>& into, double clock)
{
    for (int note = 0; note < kNotes; ++note)
    {
        const auto index = (size_t) note;

        if (! learnNoteOpen[index])
            continue;

        if (clock - learnNoteStart[index] > kMinClosedNoteBeats && into.size() < kMaxCapturedNotes)
            into.push_back ({ learnNoteStart[index], clock, note, learnNoteVelocity[index] });

        learnNoteOpen[index] = false;
    }
}

void LearnCapture::endCapture() noexcept
{
    // The notes still held end at the clock, which stands still from here:
    // the message thread closes them when it takes the capture.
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

void LearnCapture::send (const Played& p) noexcept
{
    played.push (p); // a full queue drops it: the capture holds more than it keeps already
}
