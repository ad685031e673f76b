/*
 * Precomputes, for one progression in its key, the ladder of output notes each chord gives in each
 * of the three snap modes, and the preview schedule in each mode, so the audio thread only looks
 * them up. build fills every table once. ladderAt and previewFor then map a stored snap mode to a
 * column through modeIndex, and ladderAt sends a segment index outside the progression to the
 * no-chord ladders.
 */
#include "processor/ProgressionSnapshot.h"

#include "model/Snapping.h"

namespace
{
    // Column order matches modeIndex: chord tones 0, key scale 1, root only 2.
    constexpr std::array<int, ProgressionSnapshot::kSnapModes> kModes {
        Snapping::chordTones, Snapping::keyScale, Snapping::rootOnly
    };

    std::vector<int> ladderFor (int mode, const std::vector<int>& chordPitchClasses, int chordRoot,
                                const KeyScaleInfo& key)
    {
        std::vector<int> tones;
        int root = -1;
        Snapping::resolveSnapModePitches (mode, chordPitchClasses, chordRoot, key.scalePitchClasses, key.tonic,
                                          tones, root);
        return Snapping::buildLadder (tones, root);
    }
}

int ProgressionSnapshot::modeIndex (int snapMode) noexcept
{
    // For example, Snapping::rootOnly gives column 2, and any unknown value gives column 0.
    return snapMode == Snapping::keyScale ? 1 : snapMode == Snapping::rootOnly ? 2 : 0;
}

const std::vector<int>& ProgressionSnapshot::ladderAt (int segmentIndex, int snapMode) const noexcept
{
    const auto mode = (size_t) modeIndex (snapMode);
    // A negative index or one past the last segment reads the ladders built with no chord.
    if (segmentIndex < 0 || segmentIndex >= (int) ladders.size())
        return laddersWithoutChord[mode];
    return ladders[(size_t) segmentIndex][mode];
}

std::shared_ptr<const ProgressionSnapshot> ProgressionSnapshot::build (ChordProgression progression, KeyScaleInfo key,
                                                                       int version)
{
    auto snapshot = std::make_shared<ProgressionSnapshot>();
    snapshot->version = version;
    snapshot->progression = std::move (progression);
    snapshot->key = std::move (key);

    const auto& segments = snapshot->progression.segments;
    snapshot->ladders.resize (segments.size());
    for (size_t m = 0; m < kModes.size(); ++m)
    {
        for (size_t s = 0; s < segments.size(); ++s)
            snapshot->ladders[s][m] = ladderFor (kModes[m], segments[s].pitchClasses, segments[s].root, snapshot->key);

        // With no chord, the ladder is resolved from an empty pitch-class list and root -1 in the
        // key alone.
        snapshot->laddersWithoutChord[m] = ladderFor (kModes[m], {}, -1, snapshot->key);
        snapshot->previewEvents[m] = PreviewSchedule::build (snapshot->progression, snapshot->key, kModes[m]);
    }
    return snapshot;
}
