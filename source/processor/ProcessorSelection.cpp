// The selection and the custom chord set: every change happens under
// customChordLock and the progression is rebuilt after the lock is released.
#include "processor/PluginProcessor.h"

#include "model/Theory.h"

// Runs change with customChordLock held and rebuilds only after releasing it; a change that
// returns false means nothing changed, so no rebuild follows. The lock is a juce::CriticalSection,
// which the same thread may take again, so a change may call methods that lock it, as the fork
// below does.
void KorvaniMidiFxProcessor::changeSelection (const std::function<bool()>& change)
{
    {
        const juce::ScopedLock lock (customChordLock);
        if (! change())
            return;
    }
    rebuildProgression();
}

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

    changeSelection ([&]
    {
        // Selecting a pattern, even the one already selected, drops its dragged chord lengths and
        // its rotation, and turns the custom chords off.
        chordTimingOverrides.erase (pattern->id);
        selection.currentPatternIndex = patternIndex;
        selection.patternRotation = 0;
        selection.useCustomProgression = false;
        return true;
    });
}

void KorvaniMidiFxProcessor::setKeyOffset (int semitones)
{
    const auto newOffset = Theory::wrapPitchClass (semitones);
    changeSelection ([&]
    {
        const auto oldOffset = selection.keyOffset;
        selection.keyOffset = newOffset;
        // Custom chords move by the difference: from 2 to 7 they rise 5 semitones, from 11 to 0
        // they fall 11.
        if (selection.useCustomProgression)
            CustomChords::transpose (customChords, newOffset - oldOffset);
        return true;
    });
}

void KorvaniMidiFxProcessor::setLoopBars (int bars)
{
    if (! ProgressionBuilder::isSupportedLoopLength (bars))
        return;

    changeSelection ([&]
    {
        // The same length returns false, so the custom lengths survive and no rebuild runs.
        if (selection.loopBars == bars)
            return false;

        selection.loopBars = bars;
        if (selection.useCustomProgression)
        {
            // Custom chord lengths set for the old loop are dropped along with the dragged flag;
            // pattern timing overrides stay.
            customChords.durationsBeats.clear();
            customChords.timingDragged = false;
        }
        return true;
    });
}

void KorvaniMidiFxProcessor::setPatternRotation (int rotation)
{
    changeSelection ([&]
    {
        // Stored as given, without wrapping; the current pattern's dragged lengths follow its
        // chords as rotated, so any rotation change drops them.
        selection.patternRotation = rotation;
        if (const auto* pattern = libraryPattern (selection.currentPatternIndex))
            chordTimingOverrides.erase (pattern->id);
        return true;
    });
}

void KorvaniMidiFxProcessor::setUseCustomProgression (bool shouldUseCustom)
{
    changeSelection ([&]
    {
        // Only switching on from off resets the rotation; switching on while already on keeps it.
        if (shouldUseCustom && ! selection.useCustomProgression)
            customChords.rotationOffset = 0;
        selection.useCustomProgression = shouldUseCustom;
        return true;
    });
}

//==============================================================================
CustomChordSet KorvaniMidiFxProcessor::getCustomChordSet() const
{
    const juce::ScopedLock lock (customChordLock);
    return customChords;
}

void KorvaniMidiFxProcessor::installCustomChordSet (CustomChordSet set, int newLoopBars)
{
    // Sanitised before the lock, so the lock is held only for the swap.
    CustomChords::sanitise (set);
    changeSelection ([&]
    {
        customChords = std::move (set);
        // An unsupported length, such as the 0 that loading a saved set passes, leaves the loop
        // length unchanged.
        if (ProgressionBuilder::isSupportedLoopLength (newLoopBars))
            selection.loopBars = newLoopBars;
        selection.useCustomProgression = true;
        return true;
    });
}

ChordProgression KorvaniMidiFxProcessor::buildCustomProgression() const
{
    const juce::ScopedLock lock (customChordLock);
    // The set and the loop length are read under one lock, so both come from the same change.
    return CustomChords::buildProgression (customChords, selection.loopBars);
}

std::vector<double> KorvaniMidiFxProcessor::customChordBeatDurations (int count) const
{
    const juce::ScopedLock lock (customChordLock);
    return CustomChords::beatDurations (customChords, count, selection.loopBars);
}

void KorvaniMidiFxProcessor::setCustomChordBoundaryBeat (int boundaryIndex, double beat)
{
    changeSelection ([&]
    {
        // Ignored while the pattern plays; a refused move returns false and skips the rebuild.
        return selection.useCustomProgression
            && CustomChords::moveBoundary (customChords, selection.loopBars, boundaryIndex, beat);
    });
}

void KorvaniMidiFxProcessor::setChordBoundaryBeat (int boundaryIndex, double beat)
{
    changeSelection ([&]
    {
        const auto* current = libraryPattern (selection.currentPatternIndex);
        if (selection.useCustomProgression || current == nullptr)
            return false;

        // Lengths are worked out and stored in the rotated order the chords play in, starting from
        // any earlier override.
        const auto pattern = rotatePattern (*current, selection.patternRotation);
        const auto ticks = ProgressionBuilder::effectiveTicks (pattern, chordTimingOverrides);
        auto lengths = CustomChords::movePatternBoundary (ticks, selection.loopBars, boundaryIndex, beat);
        // An empty result is a refused move, so nothing is stored.
        if (lengths.empty())
            return false;

        chordTimingOverrides[pattern.id] = std::move (lengths);
        return true;
    });
}

void KorvaniMidiFxProcessor::transposeCustomChords (int semitones)
{
    // Transposes the custom set even while the pattern plays; a false from transpose skips the
    // rebuild.
    changeSelection ([&] { return CustomChords::transpose (customChords, semitones); });
}

void KorvaniMidiFxProcessor::forkCurrentPatternIntoCustom()
{
    // Read before the lock; inside editCustomChordsForkingIfOff the lock is already held. Nothing
    // is rebuilt here, and the custom chords are not switched on.
    const auto progression = getCurrentProgressionSnapshot();
    const auto key = getCurrentKeyScaleInfo();

    const juce::ScopedLock lock (customChordLock);
    const auto* pattern = libraryPattern (selection.currentPatternIndex);
    const auto overridden = pattern != nullptr && chordTimingOverrides.count (pattern->id) != 0;
    CustomChords::forkFrom (customChords, progression, key, overridden);
}

CustomChordSet KorvaniMidiFxProcessor::getShownChordSet() const
{
    const auto progression = getCurrentProgressionSnapshot();
    const auto key = getCurrentKeyScaleInfo();

    const juce::ScopedLock lock (customChordLock);
    // A copy: when the pattern plays, the pattern's chords are forked into it at rotation 0, and
    // the stored set is left as it is.
    auto shown = customChords;
    if (! selection.useCustomProgression)
    {
        const auto* pattern = libraryPattern (selection.currentPatternIndex);
        const auto overridden = pattern != nullptr && chordTimingOverrides.count (pattern->id) != 0;
        CustomChords::forkFrom (shown, progression, key, overridden);
        shown.rotationOffset = 0;
    }
    return shown;
}

void KorvaniMidiFxProcessor::editCustomChordsForkingIfOff (const std::function<void (CustomChordSet&)>& edit)
{
    changeSelection ([&]
    {
        const auto wasOff = ! selection.useCustomProgression;
        if (wasOff)
        {
            // editing while the pattern plays starts from the pattern as it sounds
            if (libraryPattern (selection.currentPatternIndex) == nullptr)
                return false;
            forkCurrentPatternIntoCustom();
        }
        edit (customChords);
        // A set forked from the pattern starts at rotation 0, as getShownChordSet shows it; an
        // existing custom set keeps its rotation.
        if (wasOff)
            customChords.rotationOffset = 0;
        selection.useCustomProgression = true;
        return true;
    });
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
    changeSelection ([&]
    {
        // Clearing switches to the custom chords without forking the pattern, so the empty set is
        // what is in use.
        CustomChords::clear (customChords);
        selection.useCustomProgression = true;
        return true;
    });
}

void KorvaniMidiFxProcessor::rotateCustomChords (int step)
{
    changeSelection ([&] { return CustomChords::rotate (customChords, step); });
}

ChordTimingOverrides KorvaniMidiFxProcessor::getChordTimingOverrides() const
{
    const juce::ScopedLock lock (customChordLock);
    return chordTimingOverrides;
}

void KorvaniMidiFxProcessor::resetCurrentPatternTiming()
{
    changeSelection ([&]
    {
        const auto* pattern = libraryPattern (selection.currentPatternIndex);
        if (pattern == nullptr)
            return false;
        // Returns true even when no override existed, so the rebuild always runs.
        chordTimingOverrides.erase (pattern->id);
        return true;
    });
}
