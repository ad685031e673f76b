#pragma once

#include <array>
#include <vector>

/** Choosing the output note for a played note: the tones a snap mode uses,
    the ladder of those tones over the keyboard, and the nearest rung. */
namespace Snapping
{
    /** Snap modes as stored and saved: any other value behaves as chordTones. */
    enum Mode
    {
        chordTones = 0,
        keyScale = 1,
        rootOnly = 2
    };

    inline constexpr int kLadderLowestNote = 21;   // A0
    inline constexpr int kLadderHighestNote = 119;
    inline constexpr int kSpreadReach = 24;        // spread looks at most two octaves away

    /** The tones a snap mode uses for a chord and the root that anchors the
        ladder. Key mode without a key, and root mode without a root, fall back
        to the chord's tones. Writes into the out lists (no allocation when they
        have capacity). */
    void resolveSnapModePitches (int mode,
                                 const std::vector<int>& chordPitchClasses, int chordRoot,
                                 const std::vector<int>& scalePitchClasses, int scaleTonic,
                                 std::vector<int>& outPitchClasses, int& outRoot);

    /** Ascending MIDI notes 21..119 carrying the pitch classes, starting on the
        lowest root at or above A0 (or on A0 when there is no root). */
    void buildLadder (const std::vector<int>& pitchClasses, int root, std::vector<int>& outLadder);
    std::vector<int> buildLadder (const std::vector<int>& pitchClasses, int root);

    /** Index of the rung nearest to note on an ascending ladder (as
        buildLadder makes it); the lower one wins a tie. -1 when empty. */
    int nearestRungIndex (const std::vector<int>& ladder, int note);

    /** The output note for input note k on a non-empty ladder: the nearest rung,
        moved by shift along the ladder (stopping at its ends); with spread on, a
        rung already sounding gives way to the free rung nearest to k within two
        octaves. soundingCount[n] is how many held notes sound output note n. */
    int snapToLadder (int k, const std::vector<int>& ladder, int shift, bool spread,
                      const std::array<int, 128>& soundingCount);
}
