#include "processor/PluginProcessor.h"

namespace
{
    constexpr double kLookAheadBeats = 0.02; // a note played just before a chord change takes the new chord
    constexpr size_t kScratchCapacity = 128;
    constexpr int kOutputMidiCapacityBytes = 8192;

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
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      library (patternLibrary != nullptr ? std::move (patternLibrary) : std::make_shared<const PatternList>())
{
    for (auto& sounding : outputNoteSounding)
        sounding.store (false, std::memory_order_relaxed);

    notes.forgetAll();
    curatedFavoriteIds = PatternLibrary::builtInCuratedFavorites();

    for (auto* scratch : { &scratchChord, &scratchScale, &scratchTones, &scratchLadder })
        scratch->reserve (kScratchCapacity);
    outputMidi.ensureSize (kOutputMidiCapacityBytes);

    applyDefaultPattern();
}

KorvaniMidiFxProcessor::~KorvaniMidiFxProcessor() = default;

void KorvaniMidiFxProcessor::applyDefaultPattern()
{
    const auto index = PatternLibrary::findDefaultPatternIndex (*library);
    if (index < 0)
        return;

    chordTimingOverrides.erase ((*library)[(size_t) index].id);
    currentPatternIndex = index;
    keyOffset = 0;
    loopBars = 2;
    patternRotation = 0;
    useCustomProgression = false;
    rebuildProgression();
}

bool KorvaniMidiFxProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
void KorvaniMidiFxProcessor::rebuildProgression()
{
    if (currentPatternIndex < 0 || currentPatternIndex >= (int) library->size())
        return;

    auto built = ProgressionBuilder::fromPattern ((*library)[(size_t) currentPatternIndex],
                                                  keyOffset, loopBars, patternRotation, chordTimingOverrides);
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

    outputMidi.clear();
    flushOnHostStop (transport);
    processIncomingEvents (midi, transport, beatsPerSample);

    buffer.clear();

    midi.swapWith (outputMidi);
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
void KorvaniMidiFxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void KorvaniMidiFxProcessor::setStateInformation (const void*, int)
{
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaniMidiFxProcessor();
}
