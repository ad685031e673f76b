/*
 * Reads one snapshot of the processor into a ChordMapFrame and derives from it what the chord
 * map's grid shows. read loads the live flags, the selection, the progression, the key and the
 * sounding notes, works out the custom chord count and which progression stands for the custom
 * set, then passes that to deriveView. deriveView chooses the displayed progression, collapses it
 * to the key's scale in Key snap mode and lists the draggable boundary beats. currentColumn reads
 * the derived display, so it means something only after deriveView has run.
 */
#include "editor/chordmap/ChordMapFrame.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

int ChordMapFrame::currentColumn() const noexcept
{
    // A single column is lit even while playingChordIndex is -1; with no segments count is 0, so
    // every index fails the range test and -1 comes back. For example, count 3 with playing index
    // 5 gives -1.
    const auto count = (int) display.segments.size();
    if (count == 1)
        return 0;
    // The playing chord may still name a column of a progression that has
    // since shrunk while the host gives no position.
    return playingChordIndex >= 0 && playingChordIndex < count ? playingChordIndex : -1;
}

namespace ChordMapFrames
{
    namespace
    {
        bool hasPositiveFiniteLength (const ChordProgression& p) noexcept
        {
            // NaN and infinity fail isfinite, and 0 or a negative length fails the second test.
            return std::isfinite (p.totalBeats) && p.totalBeats > 0.0;
        }

        bool showsEmptyCustomChord (const ChordMapFrame& f) noexcept
        {
            // True when the custom chords are in use, or no pattern gives chords, and the custom
            // set holds none.
            return (f.useCustomProgression || f.snapshot.segments.empty()) && f.customChordCount < 1;
        }
    }

    void deriveView (ChordMapFrame& f, const ChordProgression& customProgression, double emptyChordBeats)
    {
        // The branches are tried in order: the pattern's snapshot wins only when the custom set is
        // off and the snapshot has chords.
        if (! f.useCustomProgression && ! f.snapshot.segments.empty())
        {
            f.display = f.snapshot;
        }
        else if (showsEmptyCustomChord (f))
        {
            // Reset first so that no segments or length from an earlier frame survive.
            f.display = {};
            ChordSegment empty;
            empty.startBeat = 0.0;
            // An emptyChordBeats of 0 leaves totalBeats at 0, and the length check below then
            // clears the segment, so nothing is shown.
            empty.endBeat = emptyChordBeats;
            f.display.segments.push_back (std::move (empty));
            f.display.totalBeats = emptyChordBeats;
        }
        else
        {
            f.display = customProgression;
        }

        // The test counts the snapshot's segments, not the display's, so a one-chord progression
        // is never collapsed.
        f.collapsed = f.snapMode == KorvaniMidiFxProcessor::Key
                   && ! f.key.scalePitchClasses.empty()
                   && f.snapshot.segments.size() >= 2;
        if (f.collapsed)
        {
            ChordSegment scale;
            scale.startBeat = 0.0;
            scale.endBeat = f.display.totalBeats;
            scale.pitchClasses = f.key.scalePitchClasses;
            scale.root = f.key.tonic;
            f.display.segments.assign (1, std::move (scale));
        }

        // A loop length that is not a positive finite number shows as nothing.
        if (! hasPositiveFiniteLength (f.display))
            f.display.segments.clear();

        // Boundaries come from the chord count the selection implies, not from the display alone.
        // With 3 chords ending at beats 4, 8 and 16, the boundaries are 4 and 8; the last end is
        // the loop end and gets no handle. A patternChordCount of -1 gives none.
        f.boundaryBeats.clear();
        const auto chordCount = f.useCustomProgression ? f.customChordCount : f.patternChordCount;
        if (f.collapsed || chordCount < 2 || (int) f.display.segments.size() < chordCount)
            return;
        for (int i = 0; i + 1 < chordCount; ++i)
            f.boundaryBeats.push_back (f.display.segments[(size_t) i].endBeat);
    }

    ChordMapFrame read (const KorvaniMidiFxProcessor& processor)
    {
        ChordMapFrame f;
        // The version first: a rebuild after this read shows as a newer version later.
        f.progressionVersion = processor.progressionVersion.load();
        f.playingChordIndex = processor.currentChordIndex.load (std::memory_order_relaxed);
        f.snapMode = processor.snapMode.load (std::memory_order_relaxed);
        f.bypassed = processor.bypassed.load (std::memory_order_relaxed);

        const auto selection = processor.getSelection();
        f.useCustomProgression = selection.useCustomProgression;
        const auto& library = processor.getPatternLibrary();
        // A pattern index of -1 or one past the library's end leaves patternChordCount at -1.
        if (juce::isPositiveAndBelow (selection.currentPatternIndex, (int) library.size()))
            f.patternChordCount = library[(size_t) selection.currentPatternIndex].chordCount;

        f.snapshot = processor.getCurrentProgressionSnapshot();
        f.key = processor.getCurrentKeyScaleInfo();

        // One bit per pitch class: notes 60 and 72 both set bit 0, and note 64 sets bit 4.
        for (int note = 0; note < 128; ++note)
            if (processor.isOutputNoteSounding (note))
                f.soundingPitchClasses = (std::uint16_t) (f.soundingPitchClasses | (1u << (note % 12)));

        // The custom set is built into the progression whenever it is on, so its
        // count is the number of chords; it is read apart only when a pattern
        // shows an empty chord or no chords at all.
        ChordProgression customBuiltApart;
        // By default the custom set is taken to be what the snapshot already holds.
        const ChordProgression* custom = &f.snapshot;
        if (f.useCustomProgression)
        {
            f.customChordCount = (int) f.snapshot.segments.size();
        }
        else
        {
            const auto hasEmptyChord = std::any_of (f.snapshot.segments.begin(), f.snapshot.segments.end(),
                                                    [] (const ChordSegment& s) { return s.pitchClasses.empty(); });
            if (f.snapshot.segments.empty() || hasEmptyChord)
                f.customChordCount = processor.getCustomChordSet().customChordCount;
            // The custom progression is built apart only when the snapshot is empty and the custom
            // set has chords, so that deriveView's last branch has something to show.
            if (f.snapshot.segments.empty() && f.customChordCount >= 1)
            {
                customBuiltApart = processor.buildCustomProgression();
                custom = &customBuiltApart;
            }
        }

        double emptyChordBeats = 0.0;
        if (showsEmptyCustomChord (f))
        {
            const auto lengths = processor.customChordBeatDurations (1);
            // Without a duration the empty chord gets length 0 and shows as nothing.
            emptyChordBeats = lengths.empty() ? 0.0 : lengths.front();
        }

        deriveView (f, *custom, emptyChordBeats);
        return f;
    }
}
