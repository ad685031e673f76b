// The selection and the custom chord set: every change happens under
// customChordLock and the progression is rebuilt after the lock is released.
#include "processor/PluginProcessor.h"

#include "model/Theory.h"

namespace
{
    bool isSupportedLoopLength (int bars)
    {
        return bars == 1 || bars == 2 || bars == 4 || bars == 8;
    }
}

KorvaniMidiFxProcessor::Selection KorvaniMidiFxProcessor::getSelection() const
{
    const juce::ScopedLock lock (customChordLock);
    return selection;
}

void KorvaniMidiFxProcessor::selectPattern (int patternIndex)
{
    if (patternIndex < 0 || patternIndex >= (int) library->size())
        return;

    {
        const juce::ScopedLock lock (customChordLock);
        chordTimingOverrides.erase ((*library)[(size_t) patternIndex].id);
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
    if (! isSupportedLoopLength (bars))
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
        const auto index = selection.currentPatternIndex;
        if (index >= 0 && index < (int) library->size())
            chordTimingOverrides.erase ((*library)[(size_t) index].id);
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
        if (isSupportedLoopLength (newLoopBars))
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
        const auto index = selection.currentPatternIndex;
        if (selection.useCustomProgression || index < 0 || index >= (int) library->size())
            return;

        const auto pattern = rotatePattern ((*library)[(size_t) index], selection.patternRotation);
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
    const auto index = selection.currentPatternIndex;
    const auto overridden = index >= 0 && index < (int) library->size()
                         && chordTimingOverrides.count ((*library)[(size_t) index].id) != 0;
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
            const auto index = selection.currentPatternIndex;
            if (index < 0 || index >= (int) library->size())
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
        const auto index = selection.currentPatternIndex;
        if (index < 0 || index >= (int) library->size())
            return;
        chordTimingOverrides.erase ((*library)[(size_t) index].id);
    }
    rebuildProgression();
}
