#pragma once

#include <vector>

/** One chord placed on the loop's beat line. */
struct ChordSegment
{
    double startBeat = 0.0;
    double endBeat = 0.0;            // exclusive: the next chord's start
    std::vector<int> pitchClasses;   // 0..11, 0 = C
    int root = -1;                   // -1: no root

    bool operator== (const ChordSegment& other) const
    {
        return startBeat == other.startBeat && endBeat == other.endBeat
            && pitchClasses == other.pitchClasses && root == other.root;
    }
};

/** A gapless list of chords from beat 0, looping after totalBeats. */
struct ChordProgression
{
    std::vector<ChordSegment> segments;
    double totalBeats = 0.0;

    bool operator== (const ChordProgression& other) const
    {
        return segments == other.segments && totalBeats == other.totalBeats;
    }
};

/** The scale of the current key (in scale order from the tonic) and its tonic. */
struct KeyScaleInfo
{
    std::vector<int> scalePitchClasses;
    int tonic = -1;
};

/** Position of a beat inside a loop of loopBeats beats, wrapped into
    0..loopBeats (negative beats wrap too); 0 when the loop is empty. */
double wrapLoopPosition (double beat, double loopBeats);

/** Index of the chord that sounds at a beat: the first segment containing the
    wrapped position, else the last segment; -1 when there are no segments.
    The block loop and the preview both use this lookup. */
int chordIndexAtBeat (const ChordProgression& progression, double beat);
