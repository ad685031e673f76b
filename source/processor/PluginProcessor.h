#pragma once

#include "model/ChordProgression.h"
#include "model/PatternLibrary.h"
#include "model/ProgressionBuilder.h"
#include "model/Snapping.h"
#include "processor/HostTransport.h"
#include "processor/NoteTracker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The plug-in: snaps every played note to the chord of the current
    progression under the host's playhead and sends it on as MIDI.

    Threads: the host calls processBlock on the audio thread; everything else
    (construction, settings, rebuildProgression) runs on the message thread.
    Settings the audio thread reads are relaxed atomics and take effect at the
    next note-on; the progression is swapped in under progressionLock. */
class KorvaniMidiFxProcessor : public juce::AudioProcessor
{
public:
    enum SnapMode
    {
        Chord = Snapping::chordTones,
        Key = Snapping::keyScale,
        Root = Snapping::rootOnly
    };

    /** Uses the compiled-in library unless another is given (tests, tools). */
    explicit KorvaniMidiFxProcessor (SharedPatternList patternLibrary = PatternLibrary::builtIn());
    ~KorvaniMidiFxProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Korvani"; }
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The pattern library and the curated favourites (read-only after construction).
    const PatternList& getPatternLibrary() const noexcept { return *library; }
    const juce::StringArray& getCuratedFavoriteIds() const noexcept { return curatedFavoriteIds; }

    /** Rebuilds the current progression and key from the selection. Computes
        without a lock, swaps in under progressionLock, then bumps
        progressionVersion. Message thread; call after any change of pattern,
        key, loop length, rotation, custom chords or timing overrides. */
    void rebuildProgression();

    /** Copies of the progression in force and its key; any thread. */
    ChordProgression getCurrentProgressionSnapshot() const;
    KeyScaleInfo getCurrentKeyScaleInfo() const;

    /** The tones a snap mode uses for a chord and the root that anchors the ladder. */
    static void resolveSnapModePitches (int mode,
                                        const std::vector<int>& chordPitchClasses, int chordRoot,
                                        const std::vector<int>& scalePitchClasses, int scaleTonic,
                                        std::vector<int>& outPitchClasses, int& outRoot);

    /** Whether an output note is sounding (snapped or preview); any thread. */
    bool isOutputNoteSounding (int note) const noexcept;

    //==============================================================================
    // Selection (message thread). Call rebuildProgression() after changing it.
    int currentPatternIndex = -1;
    int keyOffset = 0;             // semitones above C
    int loopBars = 4;              // 1, 2, 4 or 8
    int patternRotation = 0;       // chords rotated left; any integer
    bool useCustomProgression = false;
    ChordTimingOverrides chordTimingOverrides;
    std::vector<int> rememberedKeyScale;
    int rememberedKeyTonic = -1;

    // Snap settings (read by the audio thread at each note-on).
    std::atomic<int> snapMode { Chord };
    std::atomic<int> snapShift { 0 };      // changed only by atomic addition
    std::atomic<bool> bypassed { false };  // MAP off: notes pass unchanged
    std::atomic<bool> spreadVoicing { true };
    std::atomic<bool> internalSound { true };

    // Live state the editor reads.
    std::atomic<int> currentChordIndex { -1 };
    std::atomic<int> progressionVersion { 0 };

    double getSampleRateInUse() const noexcept { return sampleRate; }
    int getBlockSizeInUse() const noexcept { return blockSize; }

private:
    //==============================================================================
    void applyDefaultPattern();

    // Block loop steps.
    void flushOnHostStop (const HostTransport& transport);
    void processIncomingEvents (const juce::MidiBuffer& midi, const HostTransport& transport, double beatsPerSample);
    void handleNoteOn (const juce::MidiMessageMetadata& event, double notePositionBeats, bool hasPosition);
    void handleNoteOff (const juce::MidiMessageMetadata& event);
    int snapNote (int inputNote, double beat, bool hasPosition);
    void setOutputSounding (int note, bool sounding) noexcept;

    //==============================================================================
    SharedPatternList library;
    juce::StringArray curatedFavoriteIds;

    mutable juce::CriticalSection progressionLock;
    ChordProgression currentProgression;
    std::vector<int> keyScalePitchClasses;
    int keyTonic = -1;

    // Audio-thread state.
    bool wasPlaying = false;
    NoteTracker notes;
    std::array<std::atomic<bool>, 128> outputNoteSounding {};
    double sampleRate = 44100.0;
    int blockSize = 512;
    juce::MidiBuffer outputMidi;

    // Scratch lists for snapping, reserved up front so note-ons never allocate.
    std::vector<int> scratchChord, scratchScale, scratchTones, scratchLadder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaniMidiFxProcessor)
};
