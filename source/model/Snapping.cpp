/*
 * Maps a played note to an output note: resolveSnapModePitches picks the tones for a snap mode,
 * buildLadder lays them out as ascending MIDI notes, and snapToLadder finds the nearest rung
 * through nearestRungIndex, optionally moving off notes that are already sounding.
 */
#include "model/Snapping.h"

#include <algorithm>
#include <cstdlib>

namespace Snapping
{
    void resolveSnapModePitches (int mode,
                                 const std::vector<int>& chordPitchClasses, int chordRoot,
                                 const std::vector<int>& scalePitchClasses, int scaleTonic,
                                 std::vector<int>& outPitchClasses, int& outRoot)
    {
        // An empty scale falls through to the chord's tones, and so does any mode value other than
        // keyScale or rootOnly.
        if (mode == keyScale && ! scalePitchClasses.empty())
        {
            outPitchClasses.assign (scalePitchClasses.begin(), scalePitchClasses.end());
            outRoot = scaleTonic;
            return;
        }

        // A negative root means there is none, so root mode also falls back to the chord's tones.
        if (mode == rootOnly && chordRoot >= 0)
        {
            outPitchClasses.assign (1, chordRoot);
            outRoot = chordRoot;
            return;
        }

        outPitchClasses.assign (chordPitchClasses.begin(), chordPitchClasses.end());
        outRoot = chordRoot;
    }

    void buildLadder (const std::vector<int>& pitchClasses, int root, std::vector<int>& outLadder)
    {
        outLadder.clear();
        if (pitchClasses.empty())
            return;

        // Pitch classes outside 0..11 are skipped, not used as indexes.
        std::array<bool, 12> member {};
        for (const auto pc : pitchClasses)
            if (pc >= 0 && pc < 12)
                member[(size_t) pc] = true;

        // 21 is A0 (pitch class 9): the first note whose pitch class is the root.
        const auto start = root < 0 ? kLadderLowestNote
                                    : kLadderLowestNote + (((root + 3) % 12) + 12) % 12;

        // The start is the lowest note on the root's pitch class: C (0) gives 21 + 3 = 24, and A
        // (9) gives 21. Member notes below the start are left out.
        for (auto note = start; note <= kLadderHighestNote; ++note)
            if (member[(size_t) (note % 12)])
                outLadder.push_back (note);
    }

    std::vector<int> buildLadder (const std::vector<int>& pitchClasses, int root)
    {
        std::vector<int> ladder;
        buildLadder (pitchClasses, root, ladder);
        return ladder;
    }

    int nearestRungIndex (const std::vector<int>& ladder, int note)
    {
        if (ladder.empty())
            return -1;

        // The ladder ascends: the nearest rung is the first at or above the
        // note or the one below it, and the lower one wins a tie.
        const auto above = std::lower_bound (ladder.begin(), ladder.end(), note);
        if (above == ladder.begin())
            return 0;
        if (above == ladder.end())
            return (int) ladder.size() - 1;

        const auto below = above - 1;
        // e.g. with ladder 60, 64, 67 and note 62, both neighbours are 2 away, so index 0 (note
        // 60) wins.
        return (int) ((note - *below <= *above - note ? below : above) - ladder.begin());
    }

    int snapToLadder (int k, const std::vector<int>& ladder, int shift, bool spread,
                      const std::array<int, 128>& soundingCount)
    {
        const auto last = (long long) ladder.size() - 1;
        const auto nearest = nearestRungIndex (ladder, k);
        // The shift stops at the ladder's ends: on 5 rungs, nearest index 3 shifted by +4 gives
        // index 4.
        const auto shifted = std::clamp ((long long) nearest + shift, 0LL, last);
        auto target = ladder[(size_t) shifted];

        // Distance is measured from the input note k, not from the shifted target. The ascending
        // scan with a strict comparison lets the lower free rung win a tie. When no free rung lies
        // within kSpreadReach, the sounding target stays.
        if (spread && soundingCount[(size_t) target] != 0)
        {
            auto best = -1;
            auto bestDistance = 0;
            for (const auto rung : ladder)
            {
                const auto distance = std::abs (rung - k);
                if (soundingCount[(size_t) rung] == 0 && distance <= kSpreadReach
                    && (best < 0 || distance < bestDistance))
                {
                    best = rung;
                    bestDistance = distance;
                }
            }
            if (best >= 0)
                target = best;
        }
        return target;
    }
}
