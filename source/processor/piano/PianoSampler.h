#pragma once

#include "processor/piano/PianoRecordings.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A sampled note range of the piano. Plays a recording from the shared,
    decoded set instead of keeping its own copy, so every instance of the
    plug-in sounds from the same memory. */
class PianoSound : public juce::SynthesiserSound
{
public:
    /** recordingIndex picks a recording of the set; notes is the range it covers. */
    PianoSound (std::shared_ptr<const PianoRecordings> recordingSet, size_t recordingIndex,
                const juce::BigInteger& notes, double attackSeconds, double releaseSeconds);

    bool appliesToNote (int midiNoteNumber) override { return midiNotes[midiNoteNumber]; }
    bool appliesToChannel (int) override { return true; }

    const juce::String& getName() const noexcept { return recording.stem; }
    int getRootNote() const noexcept { return recording.rootNote; }
    const PianoRecording& getRecording() const noexcept { return recording; }
    const juce::ADSR::Parameters& getEnvelope() const noexcept { return envelope; }

private:
    std::shared_ptr<const PianoRecordings> recordings; // keeps the recording alive
    const PianoRecording& recording;
    juce::BigInteger midiNotes;
    juce::ADSR::Parameters envelope;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoSound)
};

/** Plays a PianoSound: the recording resampled to the note's pitch with
    linear interpolation, shaped by the sound's envelope and scaled by the
    velocity; the voice frees itself when the recording runs out. */
class PianoVoice : public juce::SynthesiserVoice
{
public:
    PianoVoice() = default;

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

private:
    double pitchRatio = 0.0;
    double sourceSamplePosition = 0.0;
    float leftGain = 0.0f, rightGain = 0.0f;
    juce::ADSR adsr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoVoice)
};

/** The piano's synthesiser: juce::Synthesiser with a voice-stealing search
    that never touches the heap. The base class keeps its list of candidate
    voices in an array that it empties with clear(), which frees the array's
    storage, so every stolen voice allocated it again on the audio thread.
    This one picks the same voice from a fixed-size list. */
class PianoSynthesiser : public juce::Synthesiser
{
public:
    /** Voices beyond this many are never stolen (the piano has 16). */
    static constexpr int kMaxStealableVoices = 64;

protected:
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;
};
