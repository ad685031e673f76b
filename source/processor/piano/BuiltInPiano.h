#pragma once

#include "processor/piano/PianoSampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Fills a synthesiser with the sampled grand piano: 16 voices and one sound
    per recording, each covering the notes nearest to its root. Recordings that
    are missing or unreadable leave their notes silent. The recordings are
    shared with every other piano in the process. */
void loadSalamanderPiano (juce::Synthesiser& synth);

/** The plug-in's own sound: renders whatever the plug-in sends out as MIDI
    into the output, through a soft clip. */
class BuiltInPiano
{
public:
    static constexpr int kVoices = 16;

    /** withRecordings false builds a piano without voices or recordings (none
        are decoded): it renders nothing, for users that never listen. */
    explicit BuiltInPiano (bool withRecordings = true);

    /** Whether the piano was built with its recordings. */
    bool hasRecordings() const noexcept { return withRecordings; }

    /** Message thread, before playback. */
    void prepareToPlay (double sampleRate);

    /** Silences every voice at once (no release). While no block runs. */
    void stopAllVoices();

    /** Audio thread: renders the block's MIDI into the (already cleared)
        buffer and soft-clips it. When the sound is off the synthesiser gets
        none of the block's events and its voices keep their state. */
    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, bool soundOn);

    /** Replaces every sample by its hyperbolic tangent, keeping it inside -1..1. */
    static void softClip (juce::AudioBuffer<float>& buffer) noexcept;

private:
    /** The block's MIDI, or when it holds messages longer than a juce::MidiMessage
        keeps inline (system exclusive), a copy without them: the synthesiser
        makes a MidiMessage of every event, and a long one would allocate. */
    const juce::MidiBuffer& eventsForSynth (const juce::MidiBuffer& midi);

    bool withRecordings;
    PianoSynthesiser pianoSynth;
    juce::MidiBuffer shortEvents; // reserved up front; only used for blocks with long messages

    JUCE_DECLARE_NON_COPYABLE (BuiltInPiano)
};
