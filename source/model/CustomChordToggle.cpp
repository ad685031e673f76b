/*
 * Turns a click on one pitch class into an edited custom chord slot. toggleNote copies the slot's
 * notes, adds or removes the pitch class, sorts and deduplicates them, then settles the root in
 * two steps. First it keeps the root, drops it, or seeds it from the newly added note; then
 * rootByNamedShape may replace it by matching interval shapes tier by tier. Writing to a slot at
 * or past the current count grows the set and discards its rotation and custom lengths.
 */
#include "model/CustomChordToggle.h"

#include <algorithm>
#include <array>

namespace
{
    using Shape = std::vector<int>;

    /** Interval shapes above a root, in the order they are tried. */
    const std::array<std::vector<Shape>, 4>& namedChordShapeTiers()
    {
        // Each shape is a sorted interval list starting at 0, so it compares directly with the
        // result of intervalsAbove. An earlier tier wins even when a later tier also fits.
        static const std::array<std::vector<Shape>, 4> tiers {{
            { { 0, 4, 7 }, { 0, 3, 7 }, { 0, 3, 6 }, { 0, 4, 8 }, { 0, 2, 7 }, { 0, 5, 7 } },
            { { 0, 4, 7, 11 }, { 0, 4, 7, 10 }, { 0, 3, 7, 10 }, { 0, 3, 6, 10 },
              { 0, 3, 6, 9 }, { 0, 3, 7, 11 }, { 0, 4, 8, 10 }, { 0, 4, 8, 11 } },
            { { 0, 4, 7, 9 }, { 0, 3, 7, 9 } },
            { { 0, 2, 4, 7 }, { 0, 2, 3, 7 }, { 0, 2, 4, 7, 11 }, { 0, 2, 4, 7, 10 }, { 0, 2, 3, 7, 10 } },
        }};
        return tiers;
    }

    // Each difference is brought into 0..11 even when negative, then sorted and deduplicated; e.g.
    // pitch classes {0,4,9} above root 9 give {0,3,7}.
    Shape intervalsAbove (const std::vector<int>& pitchClasses, int root)
    {
        Shape intervals;
        intervals.reserve (pitchClasses.size());
        for (const auto pc : pitchClasses)
            intervals.push_back (((pc - root) % 12 + 12) % 12);
        std::sort (intervals.begin(), intervals.end());
        intervals.erase (std::unique (intervals.begin(), intervals.end()), intervals.end());
        return intervals;
    }

    bool contains (const std::vector<int>& list, int value)
    {
        return std::find (list.begin(), list.end(), value) != list.end();
    }
}

namespace CustomChords
{
    // Every chord note is tried as root. For {0,4,9}, root 9 gives {0,3,7} in the first tier,
    // while root 0 gives {0,4,9}, which only the third tier holds, so 9 is returned unless 9 is
    // already the current root. Candidates follow the input order, so front() is the lowest one
    // only when the input is sorted.
    int rootByNamedShape (const std::vector<int>& sortedPitchClasses, int currentRoot)
    {
        for (const auto& tier : namedChordShapeTiers())
        {
            std::vector<int> candidates;
            for (const auto root : sortedPitchClasses)
                if (std::find (tier.begin(), tier.end(), intervalsAbove (sortedPitchClasses, root)) != tier.end())
                    candidates.push_back (root);

            if (! candidates.empty())
                return contains (candidates, currentRoot) ? currentRoot : candidates.front();
        }
        return currentRoot;
    }

    bool toggleNote (CustomChordSet& set, int slot, int pitchClass)
    {
        if (slot < 0 || slot >= CustomChordSet::kMaxChords || pitchClass < 0 || pitchClass > 11)
            return false;

        auto& notes = set.customChordNotes[(size_t) slot];
        auto& root = set.customChordRoots[(size_t) slot];
        // The old notes are kept so that the seeding step below can tell which pitch class is new.
        const auto oldNotes = notes;

        auto newNotes = oldNotes;
        const auto added = ! contains (newNotes, pitchClass);
        if (added)
            newNotes.push_back (pitchClass);
        else
            newNotes.erase (std::remove (newNotes.begin(), newNotes.end(), pitchClass), newNotes.end());
        std::sort (newNotes.begin(), newNotes.end());
        newNotes.erase (std::unique (newNotes.begin(), newNotes.end()), newNotes.end());

        // A root that was just removed is forgotten rather than left pointing outside the chord.
        if (root >= 0 && ! contains (newNotes, root))
        {
            root = -1;
        }
        else if (root < 0)
        {
            // Only an added note can be missing from oldNotes, so a chord without a root takes the
            // clicked pitch class; after a removal nothing is found and the root stays -1.
            for (const auto pc : newNotes)
            {
                if (! contains (oldNotes, pc))
                {
                    root = pc;
                    break;
                }
            }
        }

        // Every named shape has at least three intervals, so smaller chords keep the root from the
        // step above.
        if (newNotes.size() >= 3)
            root = rootByNamedShape (newNotes, root);

        notes = std::move (newNotes);
        if (notes.empty())
            root = -1;

        // Slots between the old count and this one join the set while staying empty; e.g. count 2
        // and a click in slot 5 gives count 6.
        if (slot >= set.customChordCount)
        {
            set.customChordCount = slot + 1;
            set.rotationOffset = 0;
            set.durationsBeats.clear();
            set.timingDragged = false;
        }
        return added;
    }
}
