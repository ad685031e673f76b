/*
 * The message thread only stores requests in atomics. advance(), run by the audio thread after
 * each block, first moves the position at the tempo that block used. It then applies play and stop
 * requests, and last adopts the requested tempo. getPosition() therefore reports one tempo and
 * position for a whole block.
 */
#include "transport/PracticeTransport.h"

#include "processor/HostTransport.h"

#include <cmath>

double PracticeTransport::limitTempo (double beatsPerMinute) noexcept
{
    return juce::jlimit (kMinTempo, kMaxTempo, beatsPerMinute);
}

void PracticeTransport::setTempo (double beatsPerMinute) noexcept
{
    if (std::isfinite (beatsPerMinute))
        requestedTempo.store (limitTempo (beatsPerMinute));
}

void PracticeTransport::play() noexcept
{
    // The count tells the audio thread to start again even if a stop and a
    // play both arrive within one block.
    startCount.fetch_add (1);
    playRequested.store (true);
}

void PracticeTransport::stop() noexcept
{
    playRequested.store (false);
}

void PracticeTransport::togglePlaying() noexcept
{
    if (playRequested.load())
        stop();
    else
        play();
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PracticeTransport::getPosition() const
{
    const auto position = ppq.load();
    const auto tempo = tempoInUse.load();

    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { kBeatsPerBar, 4 });
    info.setPpqPosition (position);
    // At 9.5 quarter notes, floor(9.5 / 4) * 4 = 8, the start of bar 3.
    info.setPpqPositionOfLastBarStart (std::floor (position / kBeatsPerBar) * kBeatsPerBar);
    info.setBarCount ((juce::int64) std::floor (position / kBeatsPerBar));
    // tempoInUse only ever holds the default or a value passed through limitTempo, so it is at
    // least 20 and this never divides by zero.
    info.setTimeInSeconds (position * 60.0 / tempo);
    info.setTimeInSamples (samplesPlayed.load());
    info.setIsPlaying (playing.load());
    return info;
}

void PracticeTransport::advance (int numSamples, double sampleRate) noexcept
{
    if (playing.load() && numSamples > 0 && isUsableSampleRate (sampleRate))
    {
        // 512 samples at 120 bpm and 48000 Hz add 512 * 120 / 60 / 48000, about 0.0213 quarter
        // notes.
        ppq.store (ppq.load() + numSamples * tempoInUse.load() / 60.0 / sampleRate);
        samplesPlayed.store (samplesPlayed.load() + numSamples);
    }

    const auto starts = startCount.load();
    const auto wantsToPlay = playRequested.load();

    // A stop followed by a play within one block leaves playing true but changes the count, so the
    // position still goes back to zero.
    if (wantsToPlay && (! playing.load() || starts != startsSeen))
    {
        ppq.store (0.0);
        samplesPlayed.store (0);
        playing.store (true);
    }
    else if (! wantsToPlay && playing.load())
    {
        playing.store (false);
        ppq.store (0.0);
        samplesPlayed.store (0);
    }
    startsSeen = starts;

    // Done last, so the block just counted was advanced at the tempo getPosition reported for it.
    tempoInUse.store (requestedTempo.load());
}

PracticeTransport::BarAndBeat PracticeTransport::barAndBeatAt (double quarterNotes) noexcept
{
    if (! std::isfinite (quarterNotes) || quarterNotes < 0.0)
        return {};

    // A hair of tolerance so that a sum of block lengths landing a rounding
    // error short of a beat still shows that beat.
    const auto beats = (std::int64_t) std::floor (quarterNotes + 1.0e-9);
    // 9.0 quarter notes give 9 whole beats: bar 9 / 4 + 1 = 3, beat 9 % 4 + 1 = 2.
    return { (int) (beats / kBeatsPerBar) + 1, (int) (beats % kBeatsPerBar) + 1 };
}
