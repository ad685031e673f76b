#pragma once

#include "processor/PluginProcessor.h"

#include <functional>
#include <vector>

/** Hosts a processor offline the way a DAW bounces a track: a steady
    transport at one tempo, blocks of a fixed size, the clip's MIDI events
    placed on the samples where they fall, and the transport stopped after
    the last event (so notes still held end there), followed by a tail in
    which the sound can ring out. */
class OfflineHost
{
public:
    struct Settings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        double tempo = 120.0;            // beats per minute
        int timeSignatureNumerator = 4;
        int timeSignatureDenominator = 4;
        double tailSeconds = 0.0;        // rendered after the stop; only audio needs it
        bool startPreview = false;       // start the processor's preview after preparing it
    };

    /** One input event, in beats from the start. */
    struct InputEvent
    {
        double beat = 0.0;
        juce::MidiMessage message;
    };

    /** One event the processor sent out, at the sample it sent it on. */
    struct OutputEvent
    {
        juce::int64 sample = 0;
        juce::MidiMessage message;
    };

    /** Receives every rendered stretch of audio; returns false to give up. */
    using AudioSink = std::function<bool (const juce::AudioBuffer<float>& audio, int numSamples)>;

    /** Told how far the render is (0..1); returns false to cancel it. */
    using ProgressCallback = std::function<bool (double fraction)>;

    struct Result
    {
        std::vector<OutputEvent> events;
        juce::int64 stopSample = 0;       // where the transport stopped
        juce::int64 samplesRendered = 0;  // audio handed to the sink
        bool completed = false;           // false: cancelled, or the sink gave up
    };

    OfflineHost (KorvaniMidiFxProcessor& processor, Settings settings);
    ~OfflineHost();

    /** Plays the events (sorted by beat) with the transport running until
        playBeats, then stops it. The audio sink, when given, gets the whole
        render including the tail. */
    Result render (const std::vector<InputEvent>& events, double playBeats,
                   const AudioSink& audioSink = {}, const ProgressCallback& progress = {});

    /** Samples per beat at the settings' tempo and rate. */
    double samplesPerBeat() const noexcept;

    /** The beat a sample falls on. */
    double beatAtSample (juce::int64 sample) const noexcept;

    /** The sample a beat falls on (rounded to the nearest). */
    juce::int64 sampleAtBeat (double beat) const noexcept;

private:
    class PlayHead;

    KorvaniMidiFxProcessor& processor;
    Settings settings;
    std::unique_ptr<PlayHead> playHead;
};
