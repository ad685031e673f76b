#pragma once

#include "model/ChordProgression.h"
#include "model/CustomChordSet.h"
#include "model/PatternLibrary.h"
#include "model/ProgressionBuilder.h"
#include "model/Snapping.h"
#include "processor/HostMidiSwap.h"
#include "processor/HostTransport.h"
#include "processor/ImportOutcome.h"
#include "processor/MessageThreadPoll.h"
#include "processor/NoteTracker.h"
#include "processor/OutputNotes.h"
#include "processor/ProgressionSnapshot.h"
#include "processor/RealtimeContext.h"
#include "processor/handover/SnapshotHandOver.h"
#include "processor/piano/AuditionNotes.h"
#include "processor/piano/BuiltInPiano.h"
#include "processor/preview/ProgressionPreview.h"
#include "processor/recording/LearnCapture.h"
#include "processor/recording/TakeRecorder.h"
#include "recognition/MidiChordImport.h"
#include "update/UpdateCheck.h"
#include "userfiles/SavedChordSets.h"
#include "userfiles/UserFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** The plug-in: snaps every played note to the chord of the current
    progression under the host's playhead and sends it on as MIDI.

    Threads. The host calls processBlock and processBlockBypassed on the
    audio thread; everything else (construction, settings, the window's
    operations, rebuildProgression) runs on the message thread, and a host
    may save and restore the state from a thread of its own. The audio
    thread never waits for another thread: processBlock and everything it
    calls take none of the processor's locks, and after the first block they
    never allocate or free memory.

    - Settings the audio thread reads are relaxed atomics and take effect at
      the next note-on or block.
    - The progression, its key, the ladders each chord snaps to and the
      preview's schedules travel together as one immutable
      ProgressionSnapshot through progressionHandOver (the progression's
      hand-over, once a lock): rebuildProgression builds a snapshot and
      publishes it with an atomic exchange; the audio thread adopts the
      newest one at the start of a block with another, and hands the one it
      retires back through a wait-free queue, to be freed by the next
      publish on the message thread. Readers elsewhere (the window, state
      saving, the renderer) read the newest published snapshot under the
      hand-over's own lock, which the audio thread never takes.
    - The preview: startPreview and stopPreview only set atomics. The audio
      thread installs the schedule of the snapshot in force, pinning that
      snapshot while it plays it, and takes the next one when the snapshot
      or the snap mode changes (not during a boundary drag).
    - The take and the learn capture leave the audio thread through wait-free
      single-producer queues, drained on the message thread; takeLock and
      learnLock guard only the message thread's side. Whether there is a
      take is an atomic. Audition notes come in through a wait-free queue.
    - customChordLock orders the selection's changes and rebuilds among the
      message thread and the host's threads; the audio thread never takes it.

    Locks the framework takes on the audio thread, which no thread of ours
    contends for while blocks run:
    - the piano's juce::Synthesiser takes its own lock in renderNextBlock;
      the only other callers are prepareToPlay and reset (the sample rate,
      all notes off), which the host calls while no block runs;
    - the plug-in wrappers and the Standalone app's player take the
      processor's callback lock around each block; of ours, only the
      Standalone window takes it, to lend and take back its play head when
      it opens and closes. */
class KorvaniMidiFxProcessor : public juce::AudioProcessor
{
public:
    enum SnapMode
    {
        Chord = Snapping::chordTones,
        Key = Snapping::keyScale,
        Root = Snapping::rootOnly
    };

    /** Where an instance keeps the user's files and whether it checks for a
        newer version; the defaults are the shipped plug-in's. */
    struct Options
    {
        juce::File documentsFolder = UserFiles::defaultDocumentsFolder();
        juce::String versionUrl = UpdateCheck::kVersionUrl; // empty: no update check
        // false: the built-in piano is left out (its recordings are never
        // decoded) and the audio output stays silent; for offline renders and
        // tests that only want the MIDI.
        bool builtInPiano = true;
    };

    /** Uses the compiled-in library unless another is given (tests, tools). */
    explicit KorvaniMidiFxProcessor (SharedPatternList patternLibrary = PatternLibrary::builtIn());
    KorvaniMidiFxProcessor (SharedPatternList patternLibrary, Options options);
    ~KorvaniMidiFxProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Korvani"; }
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) KORVANI_REALTIME override;
    /** The host's own bypass: entering it releases every note Korvani sounds
        and forgets the held keys; while bypassed, MIDI passes through
        untouched and nothing new sounds. */
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) KORVANI_REALTIME override;
    double getTailLengthSeconds() const override { return 2.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    /** Releases every sounding note at sample 0 of the next block and silences the piano. */
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts and format validators list the one program by this name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The pattern library and the curated favourites (read-only after construction).
    const PatternList& getPatternLibrary() const noexcept { return *library; }
    const juce::StringArray& getCuratedFavoriteIds() const noexcept { return curatedFavoriteIds; }

    /** Rebuilds the current progression and key from the selection, builds
        its snapshot (ladders and preview schedules included), publishes it
        to the audio thread and bumps progressionVersion. Message thread (or
        a host's state thread); call after any change of pattern, key, loop
        length, rotation, custom chords or timing overrides. */
    void rebuildProgression();

    /** Copies of the newest published progression and its key; any thread
        but the audio thread. */
    ChordProgression getCurrentProgressionSnapshot() const;
    KeyScaleInfo getCurrentKeyScaleInfo() const;

    /** Calls reader with the newest published progression and key in place,
        without copying them. Other readers and rebuilds wait meanwhile; the
        audio thread never does. The reader must not change the selection
        (a rebuild takes customChordLock before the hand-over's lock). Any
        thread but the audio thread. */
    void readProgression (const std::function<void (const ChordProgression&, const KeyScaleInfo&)>& reader) const;

    /** The tones a snap mode uses for a chord and the root that anchors the ladder. */
    static void resolveSnapModePitches (int mode,
                                        const std::vector<int>& chordPitchClasses, int chordRoot,
                                        const std::vector<int>& scalePitchClasses, int scaleTonic,
                                        std::vector<int>& outPitchClasses, int& outRoot);

    /** Whether an output note is sounding (snapped or preview); any thread. */
    bool isOutputNoteSounding (int note) const noexcept;

    //==============================================================================
    // Selection: which pattern, key, loop length and rotation, or the custom
    // chord set, the progression is built from. Guarded by customChordLock, so
    // the host's state calls and the editor may use it from different threads.
    struct Selection
    {
        int currentPatternIndex = -1;
        int keyOffset = 0;             // semitones above C
        int loopBars = 4;              // 1, 2, 4 or 8
        int patternRotation = 0;       // chords rotated left; any integer
        bool useCustomProgression = false;
    };

    Selection getSelection() const;

    /** Makes a library pattern current as a new selection does: rotation 0, the
        custom set off, and that pattern's timing override forgotten. Keeps the
        key and loop length. An index outside the library is ignored. Rebuilds. */
    void selectPattern (int patternIndex);

    /** Sets the key (semitones above C, taken modulo 12). While the custom set
        is on, its chords move with the key. Rebuilds. */
    void setKeyOffset (int semitones);

    /** Sets the loop length; only 1, 2, 4 and 8 bars are accepted. The custom
        set goes back to its default layout for the new length. The length in
        force changes nothing (dragged chord lengths stay). Rebuilds. */
    void setLoopBars (int bars);

    /** Rotates the library pattern; forgets the pattern's timing override. Rebuilds. */
    void setPatternRotation (int rotation);

    /** Switches between the custom set and the library pattern. Rebuilds. */
    void setUseCustomProgression (bool shouldUseCustom);

    //==============================================================================
    // The custom chord set. Every operation changes the set under
    // customChordLock and then rebuilds the progression (outside the lock).

    CustomChordSet getCustomChordSet() const;

    /** Replaces the set wholesale (range-checked first), sets the loop length
        when newLoopBars is 1, 2, 4 or 8 (anything else keeps it), switches the
        custom set on keeping the set's rotation offset, and rebuilds. */
    void installCustomChordSet (CustomChordSet set, int newLoopBars);

    /** The progression of the custom set, laid out at the current loop length. */
    ChordProgression buildCustomProgression() const;

    /** Chord lengths in beats for count custom chords at the current loop length. */
    std::vector<double> customChordBeatDurations (int count) const;

    /** Moves the boundary after custom chord boundaryIndex (chord map drag). */
    void setCustomChordBoundaryBeat (int boundaryIndex, double beat);

    /** Moves a boundary of the current library pattern, recorded as that
        pattern's timing override (chord map drag). */
    void setChordBoundaryBeat (int boundaryIndex, double beat);

    /** Moves every custom chord and the remembered key by semitones. */
    void transposeCustomChords (int semitones);

    /** Copies the progression as it sounds now into the custom set (does not
        switch the set on and does not rebuild). */
    void forkCurrentPatternIntoCustom();

    /** "+ CHORD", "- CHORD", "CLEAR" and the rotation stepper of a custom set. */
    void addCustomChord();
    void removeLastCustomChord();
    void clearCustomChords();
    void rotateCustomChords (int step);

    /** The user's dragged chord lengths per pattern id. */
    ChordTimingOverrides getChordTimingOverrides() const;

    /** Forgets the current pattern's dragged chord lengths (chord map reset). Rebuilds. */
    void resetCurrentPatternTiming();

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

    //==============================================================================
    // Take recording (RECORD MELODY) and the take file. Message thread.
    using RecordedNote = TakeRecorder::RecordedNote;

    /** Empties the take and records from the next block on. */
    void startRecording();
    /** Stops recording; notes still held are not written to the take. */
    void stopRecording();
    /** On while a take records; the block loop switches it off when the host
        stops or loops. Any thread. */
    bool isRecording() const noexcept;
    /** A copy of the take; any thread. */
    std::vector<RecordedNote> getRecordedNotes() const;
    /** Whether the take holds a note, without copying it or waiting for its
        lock (the take strip asks on every repaint); any thread. */
    bool hasTake() const noexcept;
    /** Writes "Korvani Take.mid" into the take file folder; no file when the
        take is empty or the file could not be written. */
    juce::File writeTakeMidiFile() const;
    /** Where the take file goes (the user's private DraggedFilesFolder unless set). */
    void setTakeFileFolder (const juce::File& folder);

    //==============================================================================
    // Learning chords from playing, and importing them from MIDI files. Message thread.

    /** The LEARN click: starts listening (true; the editor posts the
        listening notice) or ends it (false; the processor then completes it). */
    bool toggleLearn();
    /** LEARN pressed while it shows "LEARN": a capture that ended but was not
        completed yet is completed first, then a new one starts. Does nothing
        while one listens. */
    void startLearning();
    /** LEARN pressed while it shows "LISTENING": ends the capture if it still
        listens; never starts one. The processor then completes it. */
    void stopLearning();
    /** Notes are being captured; any thread. */
    bool isLearnActive() const noexcept;
    /** For the editor's timer: when learning has ended since the last call,
        turns the captured notes into the custom chord set; otherwise an
        outcome with an empty message. */
    ImportOutcome completeFinishedLearn();
    /** Turns the captured notes into the custom chord set now. */
    ImportOutcome completeLearn();
    ImportOutcome getLastLearnOutcome() const { return lastLearnOutcome; }
    /** Counts the learns completed so far (by completeLearn); the window shows
        the last outcome when this moves. Message thread. */
    int getLearnOutcomeSerial() const noexcept { return learnOutcomeSerial; }

    /** Puts recognised chords into the custom chord set and switches it on,
        with the loop length of the analysis. sourceName names the music in
        the message. A failed result changes nothing. */
    ImportOutcome applyImportedChords (const MidiChordImport::Result& result, const juce::String& sourceName);
    /** Reads a MIDI file, recognises its chords and applies them. */
    ImportOutcome importMidiFromFile (const juce::File& file);

    //==============================================================================
    // The progression preview (PREVIEW MAP) and audition notes.
    using PreviewEvent = ::PreviewEvent;

    /** Builds the preview's schedule from the progression in force and switches
        the preview on; an empty schedule changes nothing. Message thread. */
    void startPreview();
    /** Switches the preview off; its sounding notes end in the next block. */
    void stopPreview();
    /** The preview's note events for a progression in a snap mode, in the current key. */
    std::vector<PreviewEvent> buildPreviewEvents (const ChordProgression& progression, int mode) const;

    std::atomic<bool> previewActive { false };            // the preview runs
    std::atomic<bool> previewInstallRequested { false };  // the next block installs the schedule in force
    std::atomic<bool> previewSilenceRequested { false };  // the next block ends every preview note
    std::atomic<bool> boundaryDragActive { false };       // a chord boundary is dragged: the preview rests

    /** Queues a note to sound for 0.7 s (a click on the chord map). False when
        the note is not 0..127 or 15 notes already wait. Message thread only. */
    bool queueAuditionNote (int note) noexcept { return audition.queue (note); }

    //==============================================================================
    // The user's files in the documents folder: favourites and saved chord sets.
    // Message thread.

    /** The pattern ids the user starred, as read at construction and changed by the star. */
    const juce::StringArray& getUserFavoriteIds() const noexcept { return userFavoriteIds; }

    /** The star: stars or unstars the current library pattern, merged into the
        favourites file as other instances left it. Does nothing while the
        custom set is on or no library pattern is current. */
    void toggleFavoriteForCurrentPattern();

    /** The "My Chords" folder, created if missing. */
    juce::File getUserChordsDirectory() const;

    /** Saves the custom chord set (on or not) under a typed name; returns the
        file written, or the empty File when the name is unusable or the
        write failed. */
    juce::File saveCustomChords (const juce::String& name);

    /** The chords as they sound now, as a custom chord set: the custom set
        while it plays, else the library pattern forked into a copy (the
        custom set itself is left as it is). */
    CustomChordSet getShownChordSet() const;

    /** SAVE: saves the chords as they sound now under a typed name (see
        saveCustomChords); the custom set is not changed. */
    juce::File saveShownChords (const juce::String& name);

    /** Whether the custom set's chords are those of a saved set file. */
    bool customChordsMatchSavedSet (const juce::File& file) const;

    /** True when losing the custom set loses nothing: it holds no note, or a
        saved set has exactly its chords. */
    bool customChordsAreSaved() const;

    /** The saved sets, sorted by name ignoring case, each with its file. */
    std::vector<SavedChordSets::Entry> listSavedChordSets() const;

    /** Loads a listed set as the custom set (roots none, no key, default
        layout) and switches it on; the pattern, key and loop length stay.
        False, changing nothing, when the file cannot be read as XML. */
    bool loadSavedChordSet (const juce::File& file);

    /** Deletes a listed set's file; the set in use is not changed. */
    bool deleteSavedChordSet (const juce::File& file);

    //==============================================================================
    // The window's width while this instance lives (not saved), so that a
    // reopened window keeps the width it had; 0 until a window has settled.
    // Message thread.
    int lastEditorWidth = 0;

    //==============================================================================
    // The update notice: set on the message thread when the start-up check
    // found a newer version.
    std::atomic<bool> updateAvailable { false };

    /** The newer version's text; empty until one was found. */
    juce::String getLatestVersion() const;

    /** Starts the background check (once, from the constructor). */
    void checkForUpdateOnStartup();

private:
    //==============================================================================
    void applyDefaultPattern();

    /** The library pattern at an index, or nullptr when the index names none. */
    const Pattern* libraryPattern (int index) const noexcept;
    /** Runs change under customChordLock, then rebuilds the progression once
        the lock is released, unless change returns false (nothing changed). */
    void changeSelection (const std::function<bool()>& change);
    void editCustomChordsForkingIfOff (const std::function<void (CustomChordSet&)>& edit);

    // Block loop steps.
    HostTransport readTransport();
    void releaseEverything();
    void releaseChannel (int channel, int sample);
    void flushOnHostStop (const HostTransport& transport);
    void processIncomingEvents (const juce::MidiBuffer& midi, const HostTransport& transport, double beatsPerSample);
    void handleNoteOn (const juce::MidiMessageMetadata& event, double notePositionBeats, bool hasPosition);
    void handleNoteOff (const juce::MidiMessageMetadata& event);
    void handleOtherEvent (const juce::MidiMessageMetadata& event);
    int snapNote (int inputNote, double beat, bool hasPosition);
    void runPreview (const HostTransport& transport, bool hostJustStopped, double beatsPerSample, int numSamples);
    void silencePreviewIfRequested();
    void readUserFavorites();
    void applyUpdateCheckResult (const UpdateCheck::Result& result);

    //==============================================================================
    SharedPatternList library;
    juce::StringArray curatedFavoriteIds;

    // Guarded by customChordLock (never taken by the audio thread).
    mutable juce::CriticalSection customChordLock;
    Selection selection;
    ChordTimingOverrides chordTimingOverrides;
    CustomChordSet customChords;

    // The progression's hand-over to the audio thread (see the class comment).
    SnapshotHandOver<ProgressionSnapshot> progressionHandOver { ProgressionSnapshot::build ({}, {}, 0) };

    // Audio-thread state.
    bool wasPlaying = false;
    bool hostBypassing = false;        // the last block was the host's bypass
    std::atomic<bool> releaseRequested { false }; // reset/prepareToPlay: release everything in the next block
    NoteTracker notes;
    std::array<std::atomic<bool>, 128> outputNoteSounding {};
    OutputNotes output { outputNoteSounding };
    double sampleRate = 44100.0;
    int blockSize = 512;
    // Room for every note-off a host stop can send (16 channels of 128 notes),
    // the preview's and the audition's busiest block, and the events passed
    // through, at 9 bytes an event: a block's output never has to grow it.
    static constexpr int kOutputMidiCapacityBytes = 32768;
    juce::MidiBuffer outputMidi;
    juce::MidiBuffer takeMidi;     // the block's output without the audition's notes, for the take
    HostMidiSwap midiSwap { kOutputMidiCapacityBytes }; // hands outputMidi to the host's buffer

    // The recorders (each with its queue and its message-side lock) and the last learn's outcome.
    TakeRecorder take;
    LearnCapture learn;
    juce::File takeFileFolder;
    ImportOutcome lastLearnOutcome;
    int learnOutcomeSerial = 0;

    // The preview and the snapshot whose schedule it plays (audio thread only).
    ProgressionPreview preview;
    const ProgressionSnapshot* previewSnapshot = nullptr;
    void installPreview (const ProgressionSnapshot& snapshot, int mode) noexcept;
    void dropPreviewSchedule() noexcept;

    // The built-in piano and the audition notes it plays.
    BuiltInPiano piano;
    AuditionNotes audition;

    // The user's files (message thread).
    UserFiles userFiles;
    juce::StringArray userFavoriteIds;

    // The update check. aliveToken goes false first thing in the destructor,
    // so a result that arrives later is dropped.
    juce::String versionUrl;
    mutable juce::CriticalSection updateLock;
    juce::String latestVersion;
    std::shared_ptr<std::atomic<bool>> aliveToken { std::make_shared<std::atomic<bool>> (true) };

    // Completes a learn that ended (on the audio thread or from LEARN) on the
    // message thread, whether a window is open or not. Runs only while a
    // capture listens or waits for completion; destroyed first.
    MessageThreadPoll learnCompletionPoll;
    void watchLearnCompletion();
    void pollLearnCompletion();

    // Moves the take's finished notes off their queue while a take records.
    MessageThreadPoll takeDrainPoll;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaniMidiFxProcessor)
};
