/*
 * Turns a chord progression into a sorted list of note-on and note-off events for previewing it.
 * build resolves each segment's tones and root through Snapping for the chosen snap mode, and
 * voices them in close position above a base note. It then staggers the notes into a strum cut off
 * at the segment's end. In key-scale mode with more than one segment, the whole loop becomes one
 * segment holding the key's scale.
 */
#include "model/PreviewSchedule.h"

#include "model/Snapping.h"

#include <algorithm>

namespace
{
    int pitchClassOf (int value) noexcept
    {
        return ((value % 12) + 12) % 12;
    }
}

// The root comes first and the other notes follow by interval above it; each note is then the
// lowest of its pitch class above the previous one. E.g. {0,4,7} with root 7 and base 48 orders 7,
// 0, 4 and gives 55, 60, 64. A root missing from the chord is ignored and the pitch classes are
// voiced in ascending order.
std::vector<int> voiceChordClosePosition (const std::vector<int>& pitchClasses, int root, int base)
{
    std::vector<int> order;
    order.reserve (pitchClasses.size());

    const auto hasRoot = root >= 0 && std::find (pitchClasses.begin(), pitchClasses.end(), root) != pitchClasses.end();
    if (hasRoot)
    {
        order.push_back (pitchClassOf (root));
        for (const auto pc : pitchClasses)
            if (pc != root)
                order.push_back (pitchClassOf (pc));

        const auto intervalAboveRoot = [root] (int pc) { return pitchClassOf (pc - root); };
        std::stable_sort (order.begin() + 1, order.end(),
                          [&] (int a, int b) { return intervalAboveRoot (a) < intervalAboveRoot (b); });
    }
    else
    {
        for (const auto pc : pitchClasses)
            order.push_back (pitchClassOf (pc));
        std::sort (order.begin(), order.end());
    }

    std::vector<int> notes;
    notes.reserve (order.size());
    // Starting one below base lets the first note land on base itself.
    auto previous = base - 1;
    for (const auto pc : order)
    {
        // The lowest note of this pitch class at or above base and above the previous note.
        const auto lowest = std::max (base, previous + 1);
        const auto note = lowest + pitchClassOf (pc - lowest);
        notes.push_back (note);
        previous = note;
    }
    return notes;
}

namespace PreviewSchedule
{
    std::vector<PreviewEvent> build (const ChordProgression& progression, const KeyScaleInfo& key, int snapMode)
    {
        // An empty progression or one without positive length yields no events.
        if (progression.segments.empty() || progression.totalBeats <= 0.0)
            return {};

        auto segments = progression.segments;
        // A single segment is left as it is; only a loop of several chords is merged, and only
        // when the key has a scale.
        if (snapMode == Snapping::keyScale && ! key.scalePitchClasses.empty() && segments.size() > 1)
        {
            // The key does not change with the chords: one strum held over the whole loop.
            ChordSegment wholeLoop;
            wholeLoop.startBeat = 0.0;
            wholeLoop.endBeat = progression.totalBeats;
            wholeLoop.pitchClasses = key.scalePitchClasses;
            wholeLoop.root = key.tonic;
            segments = { wholeLoop };
        }

        std::vector<PreviewEvent> events;
        std::vector<int> tones;
        for (const auto& segment : segments)
        {
            int root = -1;
            Snapping::resolveSnapModePitches (snapMode, segment.pitchClasses, segment.root,
                                              key.scalePitchClasses, key.tonic, tones, root);

            // The lower root base applies only in root-only mode and only when a root was
            // resolved.
            const auto base = (snapMode == Snapping::rootOnly && root >= 0) ? kRootBaseNote : kChordBaseNote;
            const auto notes = voiceChordClosePosition (tones, root, base);

            for (size_t c = 0; c < notes.size(); ++c)
            {
                // Note c starts c strum steps into the segment. Notes that would start at or after
                // its end are skipped, so a short segment plays fewer notes. Every played note
                // ends at the segment's end.
                const auto start = segment.startBeat + kStrumStepBeats * (double) c;
                if (start >= segment.endBeat)
                    break;

                events.push_back ({ start, true, notes[c] });
                events.push_back ({ segment.endBeat, false, notes[c] });
            }
        }

        // At equal beats a chord change releases the old notes before the new ones start.
        std::stable_sort (events.begin(), events.end(), [] (const PreviewEvent& a, const PreviewEvent& b)
        {
            // At equal beats a note-off sorts before a note-on, so a pitch shared by two chords is
            // released before it sounds again. The stable sort keeps build order for all other
            // ties.
            if (a.beat != b.beat)
                return a.beat < b.beat;
            return ! a.isNoteOn && b.isNoteOn;
        });
        return events;
    }
}
