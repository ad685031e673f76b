// Saving and restoring the processor's settings with the host's project.
#include "processor/PluginProcessor.h"

#include "model/Theory.h"
#include "persistence/StateDocument.h"

#include <cmath>
#include <numeric>

namespace
{
    constexpr int kFourBarTicks = 1536;

    /** A dragged timing is kept only when it still describes four bars. */
    bool isUsableTimingOverride (const std::vector<int>& ticks)
    {
        juce::int64 total = 0;
        for (const auto t : ticks)
        {
            if (t <= 0)
                return false;
            total += t;
        }
        return total == kFourBarTicks;
    }

    /** The current pattern's dragged lengths follow its chords as rotated
        (turning the rotation drops them, so they always match it). The
        document holds no rotation and a restored pattern starts unrotated,
        so they are written in the pattern's own order, each length staying
        with its chord. */
    void writeInPatternOrder (ChordTimingOverrides& overrides, const Pattern& pattern, int rotation)
    {
        const auto found = overrides.find (pattern.id);
        const auto n = pattern.chordCount;
        if (found == overrides.end() || n <= 1 || found->second.size() != (size_t) n)
            return;

        const auto k = ((rotation % n) + n) % n;
        std::vector<int> ticks ((size_t) n);
        for (int i = 0; i < n; ++i)
            ticks[(size_t) ((i + k) % n)] = found->second[(size_t) i];
        found->second = std::move (ticks);
    }
}

void KorvaniMidiFxProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    StateDocument document;
    {
        const juce::ScopedLock lock (customChordLock);
        document.keyOffset = selection.keyOffset;
        document.loopBars = selection.loopBars;
        document.useCustomProgression = selection.useCustomProgression;
        document.customChords = customChords;
        document.chordTimingOverrides = chordTimingOverrides;
        if (const auto* pattern = libraryPattern (selection.currentPatternIndex))
        {
            document.patternId = pattern->id;
            writeInPatternOrder (document.chordTimingOverrides, *pattern, selection.patternRotation);
        }
    }
    document.internalSound = internalSound.load();
    document.bypassed = bypassed.load();
    document.spreadVoicing = spreadVoicing.load();
    document.snapMode = snapMode.load();

    destData = StateDocumentFormat::write (document);
}

void KorvaniMidiFxProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto document = StateDocumentFormat::read (data, sizeInBytes);
    if (! document.has_value())
        return;

    // Values a damaged or hostile document carries are brought into range
    // here, before they reach the model.
    const auto keyOffsetFromDocument = Theory::wrapPitchClass (document->keyOffset);
    const auto loopBarsFromDocument = ProgressionBuilder::isSupportedLoopLength (document->loopBars) ? document->loopBars : 4;

    // The host may call this on its own thread while the editor edits: hold
    // the custom chord lock for the whole restore (the audio thread never takes it).
    const juce::ScopedLock lock (customChordLock);

    internalSound = document->internalSound;
    bypassed = document->bypassed;
    spreadVoicing = document->spreadVoicing;
    snapMode = juce::jlimit (0, 2, document->snapMode);

    chordTimingOverrides.clear();
    for (auto& [id, ticks] : document->chordTimingOverrides)
        if (isUsableTimingOverride (ticks))
            chordTimingOverrides[id] = std::move (ticks);

    // The pattern comes back with the timing the user dragged for it: the
    // document's override is kept even when this selects another pattern.
    const auto index = PatternLibrary::findPatternIndex (*library, document->patternId);
    if (index >= 0)
    {
        const auto oldKeyOffset = selection.keyOffset;
        const auto wasCurrent = index == selection.currentPatternIndex;
        selection.currentPatternIndex = index;
        selection.keyOffset = keyOffsetFromDocument;
        selection.loopBars = loopBarsFromDocument;
        selection.patternRotation = 0;
        if (! wasCurrent)
            selection.useCustomProgression = false;
        else if (selection.useCustomProgression)
            CustomChords::transpose (customChords, keyOffsetFromDocument - oldKeyOffset);
        rebuildProgression();
    }

    selection.loopBars = loopBarsFromDocument;

    auto restored = document->customChords.value_or (CustomChordSet {});
    CustomChords::sanitise (restored);
    customChords = std::move (restored);

    const auto keptRotationOffset = customChords.rotationOffset;
    selection.useCustomProgression = document->useCustomProgression;
    rebuildProgression();
    customChords.rotationOffset = keptRotationOffset;
}
