#include "processor/PluginProcessor.h"

namespace
{
    constexpr double kLookAheadBeats = 0.02; // a note played just before a chord change takes the new chord

    bool isNoteOnOrOff (const juce::MidiMessageMetadata& event, bool& isOn) noexcept
    {
        if (event.numBytes < 3 || event.data[1] > 0x7F || event.data[2] > 0x7F)
            return false;

        const auto status = event.data[0] & 0xF0;
        if (status == 0x90)
        {
            isOn = event.data[2] > 0; // a note-on with velocity 0 is a note-off
            return true;
        }
        if (status == 0x80)
        {
            isOn = false;
            return true;
        }
        return false;
    }
}

KorvaniMidiFxProcessor::KorvaniMidiFxProcessor (SharedPatternList patternLibrary)
    : KorvaniMidiFxProcessor (std::move (patternLibrary), Options {})
{
}

KorvaniMidiFxProcessor::KorvaniMidiFxProcessor (SharedPatternList patternLibrary, Options options)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      library (patternLibrary != nullptr ? std::move (patternLibrary) : std::make_shared<const PatternList>()),
      piano (options.builtInPiano),
      userFiles (std::move (options.documentsFolder)),
      versionUrl (std::move (options.versionUrl))
{
    for (auto& sounding : outputNoteSounding)
        sounding.store (false, std::memory_order_relaxed);

    notes.forgetAll();
    curatedFavoriteIds = PatternLibrary::builtInCuratedFavorites();
    readUserFavorites();

    midiSwap.reserve (outputMidi);
    takeMidi.ensureSize (kOutputMidiCapacityBytes);

    applyDefaultPattern();
    checkForUpdateOnStartup();
}

KorvaniMidiFxProcessor::~KorvaniMidiFxProcessor()
{
    aliveToken->store (false); // first: a late update result must not reach this instance
}

const Pattern* KorvaniMidiFxProcessor::libraryPattern (int index) const noexcept
{
    return index >= 0 && index < (int) library->size() ? &(*library)[(size_t) index] : nullptr;
}

void KorvaniMidiFxProcessor::applyDefaultPattern()
{
    const auto index = PatternLibrary::findDefaultPatternIndex (*library);
    if (index < 0)
        return;

    changeSelection ([&]
    {
        chordTimingOverrides.erase ((*library)[(size_t) index].id);
        selection.currentPatternIndex = index;
        selection.keyOffset = 0;
        selection.loopBars = 2;
        selection.patternRotation = 0;
        selection.useCustomProgression = false;
        return true;
    });
    startPreview(); // a new instance starts with the preview on
}

bool KorvaniMidiFxProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void KorvaniMidiFxProcessor::rebuildProgression()
{
    BuiltProgression built;

    // The selection is read and its progression published under the one
    // lock that orders every change of the selection: of two rebuilds racing
    // (an edit on the message thread, a state restore on a host thread), the
    // one that read the newer selection is always installed last.
    {
        const juce::ScopedLock lock (customChordLock);
        if (selection.useCustomProgression)
        {
            built.progression = CustomChords::buildProgression (customChords, selection.loopBars);
            built.key.scalePitchClasses = customChords.rememberedKeyScale;
            built.key.tonic = customChords.rememberedKeyTonic;
        }
        else
        {
            const auto* pattern = libraryPattern (selection.currentPatternIndex);
            if (pattern == nullptr)
                return;

            built = ProgressionBuilder::fromPattern (*pattern, selection.keyOffset,
                                                     selection.loopBars, selection.patternRotation,
                                                     chordTimingOverrides);
        }

        // Built and published under the same lock: versions go up in the
        // order the snapshots are published.
        const auto version = progressionVersion.load() + 1;
        progressionHandOver.publish (ProgressionSnapshot::build (std::move (built.progression),
                                                                 std::move (built.key), version));
        progressionVersion.store (version);
    }
}

ChordProgression KorvaniMidiFxProcessor::getCurrentProgressionSnapshot() const
{
    return progressionHandOver.latest()->progression;
}

KeyScaleInfo KorvaniMidiFxProcessor::getCurrentKeyScaleInfo() const
{
    return progressionHandOver.latest()->key;
}

void KorvaniMidiFxProcessor::readProgression (
    const std::function<void (const ChordProgression&, const KeyScaleInfo&)>& reader) const
{
    progressionHandOver.read ([&] (const ProgressionSnapshot& snapshot) { reader (snapshot.progression, snapshot.key); });
}

void KorvaniMidiFxProcessor::resolveSnapModePitches (int mode,
                                                     const std::vector<int>& chordPitchClasses, int chordRoot,
                                                     const std::vector<int>& scalePitchClasses, int scaleTonic,
                                                     std::vector<int>& outPitchClasses, int& outRoot)
{
    Snapping::resolveSnapModePitches (mode, chordPitchClasses, chordRoot, scalePitchClasses, scaleTonic,
                                      outPitchClasses, outRoot);
}

bool KorvaniMidiFxProcessor::isOutputNoteSounding (int note) const noexcept
{
    return juce::isPositiveAndBelow (note, 128) && outputNoteSounding[(size_t) note].load (std::memory_order_relaxed);
}

//==============================================================================
void KorvaniMidiFxProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that reports no usable rate keeps the last valid one.
    if (isUsableSampleRate (newSampleRate))
        sampleRate = newSampleRate;
    blockSize = juce::jmax (maximumExpectedSamplesPerBlock, 1);
    stopPreview();
    piano.prepareToPlay (sampleRate);
    audition.forgetWaiting();
    midiSwap.prepare();
    reset();
}

void KorvaniMidiFxProcessor::reset()
{
    // The host calls this (and prepareToPlay) while no block runs, often
    // between two stretches of playing. The notes still sounding are ended
    // in the next block, so the instrument downstream hears their note-offs;
    // the built-in piano falls silent now.
    releaseRequested.store (true);
    piano.stopAllVoices();
}

//==============================================================================
HostTransport KorvaniMidiFxProcessor::readTransport()
{
    // The block plays the newest published progression, from its first note.
    const auto& progression = progressionHandOver.adopt().progression;

    const auto transport = HostTransport::read (getPlayHead());
    if (transport.hasPosition && ! progression.segments.empty())
        currentChordIndex.store (chordIndexAtBeat (progression, transport.ppq + kLookAheadBeats),
                                 std::memory_order_relaxed);
    return transport;
}

void KorvaniMidiFxProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) KORVANI_REALTIME
{
    juce::ScopedNoDenormals noDenormals;

    const auto transport = readTransport();
    const auto beatsPerSample = transport.beatsPerSample (sampleRate);
    // An empty block takes no time: nothing that counts time moves on.
    const auto numSamples = juce::jmax (0, buffer.getNumSamples());
    const auto recorderBlock = RecorderBlock::from (transport, wasPlaying, numSamples, beatsPerSample);
    const auto hostJustStopped = wasPlaying && ! transport.playing;

    outputMidi.clear();
    takeMidi.clear();

    // Everything was released when the host's bypass began: after it the
    // block loop starts clean.
    hostBypassing = false;
    if (releaseRequested.exchange (false))
        releaseEverything();

    flushOnHostStop (transport);
    learn.beginBlock (beatsPerSample);
    processIncomingEvents (midi, transport, beatsPerSample);
    runPreview (transport, hostJustStopped, beatsPerSample, numSamples);
    audition.process (output, numSamples, sampleRate);
    output.flush (outputMidi, takeMidi);
    learn.endBlock (recorderBlock);
    take.processBlock (takeMidi, recorderBlock);

    buffer.clear();
    piano.render (buffer, outputMidi, internalSound.load (std::memory_order_relaxed));

    midiSwap.handOver (outputMidi, midi);
}

void KorvaniMidiFxProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) KORVANI_REALTIME
{
    juce::ScopedNoDenormals noDenormals;

    const auto transport = readTransport();
    const auto beatsPerSample = transport.beatsPerSample (sampleRate);
    const auto numSamples = juce::jmax (0, buffer.getNumSamples());
    const auto recorderBlock = RecorderBlock::from (transport, wasPlaying, numSamples, beatsPerSample);

    outputMidi.clear();
    takeMidi.clear();

    const auto requested = releaseRequested.exchange (false);
    if (! hostBypassing || requested)
        releaseEverything();
    hostBypassing = true;
    wasPlaying = transport.playing;

    // Notes clicked on the chord map while bypassed are not heard later.
    audition.dropWaiting();

    // The take hears the releases, so its notes end where they were released.
    output.flush (outputMidi, takeMidi);
    take.processBlock (takeMidi, recorderBlock);

    // The piano plays the releases out; what passes through is not Korvani's to sound.
    buffer.clear();
    piano.render (buffer, outputMidi, internalSound.load (std::memory_order_relaxed));

    for (const auto event : midi)
        outputMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    midiSwap.handOver (outputMidi, midi);
}

void KorvaniMidiFxProcessor::releaseEverything()
{
    // Snapped notes on their channels, the preview's and the audition's
    // notes: a note-off for each at the block's start.
    output.releaseAll (0);
    notes.forgetAll();
    audition.forgetSoundingNotes();
    preview.forgetSoundingNotes();
    preview.forgetPosition(); // the preview enters again at the chord under the playhead
}

void KorvaniMidiFxProcessor::releaseChannel (int channel, int sample)
{
    output.releaseChannel (channel, sample);
    notes.forgetChannel (channel);

    // The preview and the audition sound on channel 1.
    if (channel == 0)
    {
        audition.forgetSoundingNotes();
        preview.forgetSoundingNotes();
    }
}

void KorvaniMidiFxProcessor::flushOnHostStop (const HostTransport& transport)
{
    if (wasPlaying && ! transport.playing)
    {
        // Each note-off goes out on the channel its note-on went out on.
        notes.forEachSoundingOutput ([this] (int channel, int note, int keys)
        {
            for (int i = 0; i < keys; ++i)
                output.stop (0x80 | channel, note, 0, 0, OutputNotes::Part::played);
        });
        notes.forgetAll();
    }
    wasPlaying = transport.playing;
}

void KorvaniMidiFxProcessor::processIncomingEvents (const juce::MidiBuffer& midi, const HostTransport& transport,
                                                     double beatsPerSample)
{
    for (const auto event : midi)
    {
        bool isOn = false;
        if (! isNoteOnOrOff (event, isOn))
        {
            handleOtherEvent (event);
            continue;
        }

        if (isOn)
        {
            const auto position = transport.ppq + event.samplePosition * beatsPerSample + kLookAheadBeats;
            // A played note stops the preview. Its notes end right away, ahead of
            // the played note, so a played note on a preview note is not cut off.
            if (previewActive.exchange (false))
                previewSilenceRequested.store (true);
            silencePreviewIfRequested();

            handleNoteOn (event, position, transport.hasPosition);
        }
        else
        {
            handleNoteOff (event);
        }
    }
}

void KorvaniMidiFxProcessor::handleOtherEvent (const juce::MidiMessageMetadata& event)
{
    if (event.numBytes == 3 && event.data[1] <= 0x7F && event.data[2] <= 0x7F)
    {
        const auto status = event.data[0] & 0xF0;
        const auto channel = event.data[0] & 0x0F;
        const auto controller = (int) event.data[1];

        // All Sound Off and All Notes Off (what a host's panic sends): the
        // channel's notes are released here, before the controller goes on.
        if (status == 0xB0 && (controller == 120 || controller == 123))
            releaseChannel (channel, event.samplePosition);

        // Pressure on a snapped key belongs to the note it sounds.
        if (status == 0xA0)
        {
            const auto mapped = notes.mappedNote (channel, controller);
            if (mapped != -1)
            {
                const juce::uint8 pressure[] = { event.data[0], (juce::uint8) mapped, event.data[2] };
                output.pass (pressure, 3, event.samplePosition);
                return;
            }
        }
    }

    output.pass (event.data, event.numBytes, event.samplePosition);
}

void KorvaniMidiFxProcessor::handleNoteOn (const juce::MidiMessageMetadata& event, double notePositionBeats,
                                           bool hasPosition)
{
    const auto channel = event.data[0] & 0x0F;
    const auto inputNote = (int) event.data[1];
    const auto listening = learn.isListening();

    // While learning, notes are captured as played.
    if (listening)
        learn.noteOn (inputNote, (int) event.data[2], event.samplePosition);

    if (notes.mappedNote (channel, inputNote) != -1)
    {
        // A key struck again while held keeps the note it sounds; its extra
        // note-off will be swallowed as well.
        notes.strikeAgain (channel, inputNote);
        return;
    }

    // While learning, notes go out unsnapped. They are tracked as mapped to
    // themselves, so a key still down when learning ends is released (and a
    // host stop ends it) like any other.
    const auto outputNote = listening ? inputNote : snapNote (inputNote, notePositionBeats, hasPosition);
    notes.map (channel, inputNote, outputNote);
    output.start (event.data[0], outputNote, event.data[2], event.samplePosition, OutputNotes::Part::played);
}

void KorvaniMidiFxProcessor::handleNoteOff (const juce::MidiMessageMetadata& event)
{
    const auto channel = event.data[0] & 0x0F;
    const auto inputNote = (int) event.data[1];

    if (learn.isListening())
        learn.noteOff (inputNote, event.samplePosition);

    if (notes.mappedNote (channel, inputNote) == -1)
    {
        // A key Korvani never saw go down (held before the plug-in started,
        // or before a host stop released it).
        output.pass (event.data, event.numBytes, event.samplePosition);
        return;
    }

    const auto released = notes.release (channel, inputNote);
    if (released >= 0)
        output.stop (event.data[0], released, event.data[2], event.samplePosition, OutputNotes::Part::played);
}

int KorvaniMidiFxProcessor::snapNote (int inputNote, double beat, bool hasPosition)
{
    // The snapshot in force has every chord's ladder in every snap mode ready.
    const auto& snapshot = progressionHandOver.current();
    const auto& progression = snapshot.progression;

    auto chordIndex = -1;
    if (! progression.segments.empty())
    {
        const auto position = (progression.totalBeats > 0.0 && ! hasPosition) ? kLookAheadBeats : beat;
        chordIndex = chordIndexAtBeat (progression, position);
    }

    const auto& ladder = snapshot.ladderAt (chordIndex, snapMode.load (std::memory_order_relaxed));
    if (ladder.empty() || bypassed.load (std::memory_order_relaxed))
        return inputNote;

    return Snapping::snapToLadder (inputNote, ladder, snapShift.load (std::memory_order_relaxed),
                                   spreadVoicing.load (std::memory_order_relaxed), notes.soundingCounts());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaniMidiFxProcessor();
}
