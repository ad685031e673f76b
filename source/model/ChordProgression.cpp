/*
 * Loop arithmetic over a progression: wrapLoopPosition folds any beat into the loop, and
 * chordIndexAtBeat uses it to find the segment sounding there.
 */
#include "model/ChordProgression.h"

#include <cmath>

double wrapLoopPosition (double beat, double loopBeats)
{
    if (! (loopBeats > 0.0) || ! std::isfinite (beat))
        return 0.0;
    // The second fmod handles negatives: beat -1 in a 16-beat loop gives -1, plus 16 is 15, which
    // stays 15.
    return std::fmod (std::fmod (beat, loopBeats) + loopBeats, loopBeats);
}

int chordIndexAtBeat (const ChordProgression& progression, double beat)
{
    const auto& segments = progression.segments;
    if (segments.empty())
        return -1;

    const auto x = wrapLoopPosition (beat, progression.totalBeats);
    for (size_t i = 0; i < segments.size(); ++i)
        if (segments[i].startBeat <= x && x < segments[i].endBeat)
            return (int) i;

    return (int) segments.size() - 1;
}
