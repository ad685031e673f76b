#include "processor/piano/BuiltInPiano.h"

#include "processor/piano/PianoRecordings.h"
#include "processor/piano/PianoSampler.h"
#include "processor/RealtimeContext.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double kAttackSeconds = 0.002;
    constexpr double kReleaseSeconds = 1.0;
    constexpr double kRateBeforePrepare = 44100.0; // what the processor assumes until the host says otherwise
    constexpr int kShortEventsCapacityBytes = 32768; // as much as the processor's output holds
    constexpr int kLongestInlineMessage = (int) sizeof (void*); // longer juce::MidiMessages live on the heap
}

void loadSalamanderPiano (juce::Synthesiser& synth)
{
    for (int i = 0; i < BuiltInPiano::kVoices; ++i)
        synth.addVoice (new PianoVoice());

    auto recordings = PianoRecordings::shared();
    const auto& decoded = recordings->getRecordings();

    for (size_t i = 0; i < decoded.size(); ++i)
    {
        const auto rootIndex = PianoRecordings::nearestRootIndex (decoded[i].rootNote);
        synth.addSound (new PianoSound (recordings, i, PianoRecordings::noteRangeOf (rootIndex),
                                        kAttackSeconds, kReleaseSeconds));
    }
}

//==============================================================================
BuiltInPiano::BuiltInPiano (bool loadRecordings)
    : withRecordings (loadRecordings)
{
    if (withRecordings)
        loadSalamanderPiano (pianoSynth);

    pianoSynth.setCurrentPlaybackSampleRate (kRateBeforePrepare);
    shortEvents.ensureSize (kShortEventsCapacityBytes);
}

void BuiltInPiano::prepareToPlay (double sampleRate)
{
    pianoSynth.setCurrentPlaybackSampleRate (sampleRate);
}

void BuiltInPiano::stopAllVoices()
{
    pianoSynth.allNotesOff (0, false);
}

void BuiltInPiano::render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, bool soundOn)
{
    if (! soundOn || ! withRecordings || buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return;

    // The synthesiser takes its own lock while it renders, and again for each
    // event. Only the audio thread takes it while a block runs: the other
    // calls that take it are prepareToPlay and reset, which a host makes
    // between blocks, and the piano's set-up before the first block. So it is
    // never contended and never waits; the real-time sanitizer leaves the
    // synthesiser's own code unchecked and checks the voices' code again.
    const auto& events = eventsForSynth (midi);
    const RealtimeContext::FrameworkCall synthesiserLock;
    pianoSynth.renderNextBlock (buffer, events, 0, buffer.getNumSamples());
    softClip (buffer);
}

const juce::MidiBuffer& BuiltInPiano::eventsForSynth (const juce::MidiBuffer& midi)
{
    const auto isLong = [] (const juce::MidiMessageMetadata& event) { return event.numBytes > kLongestInlineMessage; };
    if (std::none_of (midi.begin(), midi.end(), isLong))
        return midi;

    // The synthesiser does nothing with system exclusive messages anyway.
    shortEvents.clear();
    for (const auto event : midi)
        if (! isLong (event))
            shortEvents.addEvent (event.data, event.numBytes, event.samplePosition);
    return shortEvents;
}

void BuiltInPiano::softClip (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::tanh (samples[i]);
    }
}
