#include "processor/PluginProcessor.h"

namespace
{
    constexpr double kLookAheadBeats = 0.02; // a note played just before a chord change takes the new chord
    constexpr size_t kScratchCapacity = 128;
    // Room for every note-off a host stop can send (16 channels of 128 notes),
    // the preview's and the audition's busiest block, and the events passed
    // through, at 9 bytes an event: a block's output never has to grow it.
    constexpr int kOutputMidiCapacityBytes = 32768;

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
      userFiles (std::move (options.documentsFolder)),
      versionUrl (std::move (options.versionUrl))
{
    for (auto& sounding : outputNoteSounding)
        sounding.store (false, std::memory_order_relaxed);

    notes.forgetAll();
    curatedFavoriteIds = PatternLibrary::builtInCuratedFavorites();
    readUserFavorites();

    for (auto* scratch : { &scratchChord, &scratchScale, &scratchTones, &scratchLadder })
        scratch->reserve (kScratchCapacity);
    outputMidi.ensureSize (kOutputMidiCapacityBytes);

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
    }

    {
        const juce::ScopedLock lock (progressionLock);
        std::swap (currentProgression, built.progression);
        std::swap (keyScalePitchClasses, built.key.scalePitchClasses);
        keyTonic = built.key.tonic;
    }
    // The old progression is released here, outside the lock.
    progressionVersion.fetch_add (1);
}

ChordProgression KorvaniMidiFxProcessor::getCurrentProgressionSnapshot() const
{
    const juce::ScopedLock lock (progressionLock);
    return currentProgression;
}

KeyScaleInfo KorvaniMidiFxProcessor::getCurrentKeyScaleInfo() const
{
    const juce::ScopedLock lock (progressionLock);
    return { keyScalePitchClasses, keyTonic };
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

void KorvaniMidiFxProcessor::setOutputSounding (int note, bool sounding) noexcept
{
    outputNoteSounding[(size_t) note].store (sounding, std::memory_order_relaxed);
}

//==============================================================================
void KorvaniMidiFxProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that reports no usable rate keeps the last valid one.
    if (isUsableSampleRate (newSampleRate))
        sampleRate = newSampleRate;
    blockSize = juce::jmax (maximumExpectedSamplesPerBlock, 1);
    notes.forgetMappings();
    stopPreview();
    piano.prepareToPlay (sampleRate);
    audition.reset();
}

void KorvaniMidiFxProcessor::reset()
{
    notes.forgetMappings();
}

//==============================================================================
void KorvaniMidiFxProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto transport = HostTransport::read (getPlayHead());
    if (transport.hasPosition)
    {
        const juce::ScopedLock lock (progressionLock);
        if (! currentProgression.segments.empty())
            currentChordIndex.store (chordIndexAtBeat (currentProgression, transport.ppq + kLookAheadBeats),
                                     std::memory_order_relaxed);
    }
    const auto beatsPerSample = transport.beatsPerSample (sampleRate);
    const auto numSamples = buffer.getNumSamples() > 0 ? buffer.getNumSamples() : blockSize;
    const auto recorderBlock = RecorderBlock::from (transport, wasPlaying, numSamples, beatsPerSample);
    const auto hostJustStopped = wasPlaying && ! transport.playing;

    outputMidi.clear();
    flushOnHostStop (transport);
    learn.beginBlock (beatsPerSample);
    processIncomingEvents (midi, transport, beatsPerSample);
    runPreview (transport, hostJustStopped, beatsPerSample, numSamples);
    learn.endBlock (recorderBlock);
    take.processBlock (outputMidi, recorderBlock);
    audition.process (outputMidi, numSamples, sampleRate);

    buffer.clear();
    piano.render (buffer, outputMidi, internalSound.load (std::memory_order_relaxed));

    midi.swapWith (outputMidi);

    // The host's buffer becomes the next block's output: give it the room the
    // output needs. Hosts keep their buffer from block to block, so after the
    // first block both buffers have it and this does nothing.
    outputMidi.ensureSize (kOutputMidiCapacityBytes);
}

void KorvaniMidiFxProcessor::flushOnHostStop (const HostTransport& transport)
{
    if (wasPlaying && ! transport.playing)
    {
        // Each note-off goes out on the channel its note-on went out on.
        notes.forEachSoundingOutput ([this] (int channel, int note)
        {
            const juce::uint8 noteOff[] = { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
            outputMidi.addEvent (noteOff, 3, 0);
            setOutputSounding (note, false);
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
            outputMidi.addEvent (event.data, event.numBytes, event.samplePosition);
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

void KorvaniMidiFxProcessor::handleNoteOn (const juce::MidiMessageMetadata& event, double notePositionBeats,
                                           bool hasPosition)
{
    const auto channel = event.data[0] & 0x0F;
    const auto inputNote = (int) event.data[1];

    if (learn.isListening())
    {
        // While learning, notes are captured as played and sent on unsnapped.
        // They are tracked as mapped to themselves, so a key still down when
        // learning ends is released (and a host stop ends it) like any other.
        // A key held since before learning began keeps sounding the note it
        // was snapped to: sending it unsnapped now would start a note that its
        // note-off (which releases the mapped note) never ends.
        learn.noteOn (inputNote, (int) event.data[2], event.samplePosition);
        const auto mapped = notes.mappedNote (channel, inputNote);
        if (mapped == -1)
        {
            notes.map (channel, inputNote, inputNote);
            setOutputSounding (inputNote, true);
        }
        else if (mapped != inputNote)
        {
            notes.setInputHeld (channel, inputNote, true);
            return;
        }
        outputMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        return;
    }

    if (notes.mappedNote (channel, inputNote) != -1)
    {
        // A repeated note-on for a key that is still mapped is swallowed.
        notes.setInputHeld (channel, inputNote, true);
        return;
    }

    const auto outputNote = snapNote (inputNote, notePositionBeats, hasPosition);
    notes.map (channel, inputNote, outputNote);
    setOutputSounding (outputNote, true);

    const juce::uint8 noteOn[] = { event.data[0], (juce::uint8) outputNote, event.data[2] };
    outputMidi.addEvent (noteOn, 3, event.samplePosition);
}

void KorvaniMidiFxProcessor::handleNoteOff (const juce::MidiMessageMetadata& event)
{
    const auto channel = event.data[0] & 0x0F;
    const auto inputNote = (int) event.data[1];

    if (learn.isListening())
        learn.noteOff (inputNote, event.samplePosition);

    notes.setInputHeld (channel, inputNote, false);

    if (notes.mappedNote (channel, inputNote) == -1)
    {
        setOutputSounding (inputNote, false);
        outputMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        return;
    }

    const auto released = notes.unmap (channel, inputNote);
    if (released < 0)
        return; // another held key still sounds this note

    if (notes.soundingCounts()[(size_t) released] == 0)
        setOutputSounding (released, false);

    juce::uint8 noteOff[3] = { event.data[0], (juce::uint8) released, event.data[2] };
    outputMidi.addEvent (noteOff, 3, event.samplePosition);
}

int KorvaniMidiFxProcessor::snapNote (int inputNote, double beat, bool hasPosition)
{
    int chordRoot = -1;
    int tonic = -1;
    {
        const juce::ScopedLock lock (progressionLock);
        if (currentProgression.segments.empty())
        {
            scratchChord.clear();
        }
        else
        {
            const auto position = (currentProgression.totalBeats > 0.0 && ! hasPosition) ? kLookAheadBeats : beat;
            const auto& chord = currentProgression.segments[(size_t) chordIndexAtBeat (currentProgression, position)];
            scratchChord.assign (chord.pitchClasses.begin(), chord.pitchClasses.end());
            chordRoot = chord.root;
        }
        scratchScale.assign (keyScalePitchClasses.begin(), keyScalePitchClasses.end());
        tonic = keyTonic;
    }

    int ladderRoot = -1;
    Snapping::resolveSnapModePitches (snapMode.load (std::memory_order_relaxed), scratchChord, chordRoot,
                                      scratchScale, tonic, scratchTones, ladderRoot);

    if (scratchTones.empty() || bypassed.load (std::memory_order_relaxed))
        return inputNote;

    Snapping::buildLadder (scratchTones, ladderRoot, scratchLadder);
    if (scratchLadder.empty())
        return inputNote;

    return Snapping::snapToLadder (inputNote, scratchLadder, snapShift.load (std::memory_order_relaxed),
                                   spreadVoicing.load (std::memory_order_relaxed), notes.soundingCounts());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaniMidiFxProcessor();
}
