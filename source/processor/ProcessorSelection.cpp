// The selection and the custom chord set: every change happens under
// customChordLock and the progression is rebuilt after the lock is released.
#include "processor/PluginProcessor.h"

#include "model/Theory.h"

KorvaniMidiFxProcessor::Selection KorvaniMidiFxProcessor::getSelection() const
{
    const juce::ScopedLock lock (customChordLock);
    return selection;
}

void KorvaniMidiFxProcessor::selectPattern (int patternIndex)
{
    const auto* pattern = libraryPattern (patternIndex);
    if (pattern == nullptr)
        return;

    {
        const juce::ScopedLock lock (customChordLock);
        chordTimingOverrides.erase (pattern->id);
        selection.currentPatternIndex = patternIndex;
        selection.patternRotation = 0;
        selection.useCustomProgression = false;
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::setKeyOffset (int semitones)
{
    const auto newOffset = Theory::wrapPitchClass (semitones);
    {
        const juce::ScopedLock lock (customChordLock);
        const auto oldOffset = selection.keyOffset;
        selection.keyOffset = newOffset;
        if (selection.useCustomProgression)
            CustomChords::transpose (customChords, newOffset - oldOffset);
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::setLoopBars (int bars)
{
    if (! ProgressionBuilder::isSupportedLoopLength (bars))
        return;

    {
        const juce::ScopedLock lock (customChordLock);
        selection.loopBars = bars;
        if (selection.useCustomProgression)
        {
            customChords.durationsBeats.clear();
            customChords.timingDragged = false;
        }
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::setPatternRotation (int rotation)
{
    {
        const juce::ScopedLock lock (customChordLock);
        selection.patternRotation = rotation;
        if (const auto* pattern = libraryPattern (selection.currentPatternIndex))
            chordTimingOverrides.erase (pattern->id);
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::setUseCustomProgression (bool shouldUseCustom)
{
    {
        const juce::ScopedLock lock (customChordLock);
        if (shouldUseCustom && ! selection.useCustomProgression)
            customChords.rotationOffset = 0;
        selection.useCustomProgression = shouldUseCustom;
    }
    rebuildProgression();
}

//==============================================================================
CustomChordSet KorvaniMidiFxProcessor::getCustomChordSet() const
{
    const juce::ScopedLock lock (customChordLock);
    return customChords;
}

void KorvaniMidiFxProcessor::installCustomChordSet (CustomChordSet set, int newLoopBars)
{
    CustomChords::sanitise (set);
    {
        const juce::ScopedLock lock (customChordLock);
        customChords = std::move (set);
        if (ProgressionBuilder::isSupportedLoopLength (newLoopBars))
            selection.loopBars = newLoopBars;
        selection.useCustomProgression = true;
    }
    rebuildProgression();
}

ChordProgression KorvaniMidiFxProcessor::buildCustomProgression() const
{
    const juce::ScopedLock lock (customChordLock);
    return CustomChords::buildProgression (customChords, selection.loopBars);
}

std::vector<double> KorvaniMidiFxProcessor::customChordBeatDurations (int count) const
{
    const juce::ScopedLock lock (customChordLock);
    return CustomChords::beatDurations (customChords, count, selection.loopBars);
}

void KorvaniMidiFxProcessor::setCustomChordBoundaryBeat (int boundaryIndex, double beat)
{
    {
        const juce::ScopedLock lock (customChordLock);
        if (! selection.useCustomProgression
            || ! CustomChords::moveBoundary (customChords, selection.loopBars, boundaryIndex, beat))
            return;
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::setChordBoundaryBeat (int boundaryIndex, double beat)
{
    {
        const juce::ScopedLock lock (customChordLock);
        const auto* current = libraryPattern (selection.currentPatternIndex);
        if (selection.useCustomProgression || current == nullptr)
            return;

        const auto pattern = rotatePattern (*current, selection.patternRotation);
        const auto ticks = ProgressionBuilder::effectiveTicks (pattern, chordTimingOverrides);
        auto lengths = CustomChords::movePatternBoundary (ticks, selection.loopBars, boundaryIndex, beat);
        if (lengths.empty())
            return;

        chordTimingOverrides[pattern.id] = std::move (lengths);
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::transposeCustomChords (int semitones)
{
    {
        const juce::ScopedLock lock (customChordLock);
        if (! CustomChords::transpose (customChords, semitones))
            return;
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::forkCurrentPatternIntoCustom()
{
    const auto progression = getCurrentProgressionSnapshot();
    const auto key = getCurrentKeyScaleInfo();

    const juce::ScopedLock lock (customChordLock);
    const auto* pattern = libraryPattern (selection.currentPatternIndex);
    const auto overridden = pattern != nullptr && chordTimingOverrides.count (pattern->id) != 0;
    CustomChords::forkFrom (customChords, progression, key, overridden);
}

void KorvaniMidiFxProcessor::editCustomChordsForkingIfOff (const std::function<void (CustomChordSet&)>& edit)
{
    {
        const juce::ScopedLock lock (customChordLock);
        const auto wasOff = ! selection.useCustomProgression;
        if (wasOff)
        {
            // editing while the pattern plays starts from the pattern as it sounds
            if (libraryPattern (selection.currentPatternIndex) == nullptr)
                return;
            forkCurrentPatternIntoCustom();
        }
        edit (customChords);
        if (wasOff)
            customChords.rotationOffset = 0;
        selection.useCustomProgression = true;
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::addCustomChord()
{
    editCustomChordsForkingIfOff ([] (CustomChordSet& set) { CustomChords::addChord (set); });
}

void KorvaniMidiFxProcessor::removeLastCustomChord()
{
    editCustomChordsForkingIfOff ([] (CustomChordSet& set) { CustomChords::removeLastChord (set); });
}

void KorvaniMidiFxProcessor::clearCustomChords()
{
    {
        const juce::ScopedLock lock (customChordLock);
        CustomChords::clear (customChords);
        selection.useCustomProgression = true;
    }
    rebuildProgression();
}

void KorvaniMidiFxProcessor::rotateCustomChords (int step)
{
    {
        const juce::ScopedLock lock (customChordLock);
        if (! CustomChords::rotate (customChords, step))
            return;
    }
    rebuildProgression();
}

ChordTimingOverrides KorvaniMidiFxProcessor::getChordTimingOverrides() const
{
    const juce::ScopedLock lock (customChordLock);
    return chordTimingOverrides;
}

void KorvaniMidiFxProcessor::resetCurrentPatternTiming()
{
    {
        const juce::ScopedLock lock (customChordLock);
        const auto* pattern = libraryPattern (selection.currentPatternIndex);
        if (pattern == nullptr)
            return;
        chordTimingOverrides.erase (pattern->id);
    }
    rebuildProgression();
}
