/*
 * Drives the processor offline. render() prepares the processor, then feeds it fixed-size blocks
 * in a loop: each input event goes into the block its sample falls in, and the MIDI the processor
 * leaves in the buffer is collected at absolute sample positions. A nested PlayHead, handed to the
 * processor through setPlayHead, is updated before each block with the block's start sample, beat
 * and playing flag. Once the block start reaches the stop sample the transport is reported
 * stopped, and a tail runs before the loop ends. All beat and sample conversions use the single
 * tempo and sample rate in the settings.
 */
#include "korvani-render/OfflineHost.h"

#include <cmath>

/** The transport as the host reports it for the block being processed. */
class OfflineHost::PlayHead : public juce::AudioPlayHead
{
public:
    explicit PlayHead (const Settings& s) : settings (s) {}

    // Called by the processor from processBlock; it reports only what render() last stored before
    // that block.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (settings.tempo);
        info.setTimeSignature (TimeSignature { settings.timeSignatureNumerator, settings.timeSignatureDenominator });
        info.setTimeInSamples (sample);
        info.setTimeInSeconds ((double) sample / settings.sampleRate);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    // Refers to the host's own settings member, so it sees the adjusted block size; the host owns
    // the PlayHead, which therefore never outlives it.
    const Settings& settings;
    juce::int64 sample = 0;
    double ppq = 0.0;
    bool playing = false;
};

OfflineHost::OfflineHost (KorvaniMidiFxProcessor& p, Settings s)
    : processor (p), settings (s), playHead (std::make_unique<PlayHead> (settings))
{
    // At least one sample per block, so blockStart always advances and the loop ends.
    settings.blockSize = juce::jmax (1, settings.blockSize);
}

OfflineHost::~OfflineHost()
{
    // Clears the processor's pointer so it is not left pointing at the PlayHead that is destroyed
    // with the host.
    processor.setPlayHead (nullptr);
}

double OfflineHost::samplesPerBeat() const noexcept
{
    // For example, 48000 Hz at 120 beats per minute gives 24000 samples per beat.
    return settings.sampleRate * 60.0 / settings.tempo;
}

double OfflineHost::beatAtSample (juce::int64 sample) const noexcept
{
    // One rounding only: a block that starts on a beat reports exactly that beat.
    return (double) sample * settings.tempo / (60.0 * settings.sampleRate);
}

juce::int64 OfflineHost::sampleAtBeat (double beat) const noexcept
{
    // For example, beat 1.5 at 48000 Hz and 120 beats per minute is sample 36000.
    return (juce::int64) std::llround (beat * settings.sampleRate * 60.0 / settings.tempo);
}

OfflineHost::Result OfflineHost::render (const std::vector<InputEvent>& events, double playBeats,
                                         const AudioSink& audioSink, const ProgressCallback& progress)
{
    const auto blockSize = settings.blockSize;

    processor.setPlayHead (playHead.get());
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
    processor.prepareToPlay (settings.sampleRate, blockSize);

    if (settings.startPreview)
        processor.startPreview();

    // The transport runs until playBeats, and at least past the last event.
    auto stopSample = sampleAtBeat (playBeats);
    // The +1 keeps the last event's sample inside the playing range (playing means blockStart <
    // stopSample), so every event is sent while the transport runs.
    if (! events.empty())
        stopSample = juce::jmax (stopSample, sampleAtBeat (events.back().beat) + 1);

    // Without an audio sink there is no tail: only MIDI is wanted.
    const auto tailSamples = audioSink ? (juce::int64) std::ceil (settings.tailSeconds * settings.sampleRate) : 0;

    Result result;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    size_t nextEvent = 0;
    juce::int64 blockStart = 0;
    juce::int64 endSample = -1;   // known once the transport has stopped

    for (;;)
    {
        const auto playing = blockStart < stopSample;

        if (! playing && endSample < 0)
        {
            result.stopSample = blockStart;
            // At least one block follows the stop even with no tail, so the processor sees playing
            // false once and can end held notes; with a tail of 0, endSample is blockStart + 1.
            endSample = blockStart + juce::jmax ((juce::int64) 1, tailSamples);
        }

        if (endSample >= 0 && blockStart >= endSample)
            break;

        midi.clear();

        // Events are taken in order, so they must be sorted by beat; one falling before the block
        // start is placed at offset 0.
        while (playing && nextEvent < events.size())
        {
            const auto sample = sampleAtBeat (events[nextEvent].beat);
            if (sample >= blockStart + blockSize)
                break;

            midi.addEvent (events[nextEvent].message, (int) juce::jmax ((juce::int64) 0, sample - blockStart));
            ++nextEvent;
        }

        playHead->sample = blockStart;
        playHead->ppq = beatAtSample (blockStart);
        playHead->playing = playing;

        // As JUCE's processBlock has it, the same MidiBuffer holds the processor's output
        // afterwards, which is read next.
        processor.processBlock (buffer, midi);

        for (const auto metadata : midi)
            result.events.push_back ({ blockStart + metadata.samplePosition, metadata.getMessage() });

        if (audioSink)
        {
            // After the stop the last block is cut at endSample; for example, with 512-sample
            // blocks and endSample 100 past blockStart, only 100 samples go to the sink.
            const auto wanted = endSample >= 0 ? juce::jmin ((juce::int64) blockSize, endSample - blockStart)
                                               : (juce::int64) blockSize;
            if (! audioSink (buffer, (int) wanted))
                return result;

            result.samplesRendered += wanted;
        }

        blockStart += blockSize;

        if (progress)
        {
            // The total is the transport's length plus the tail; the floor of 1 keeps the division
            // defined, and the clamp covers the last block overshooting.
            const auto total = (double) (juce::jmax (stopSample, (juce::int64) 1) + tailSamples);
            if (! progress (juce::jlimit (0.0, 1.0, (double) blockStart / total)))
                return result;
        }
    }

    result.completed = true;
    return result;
}
