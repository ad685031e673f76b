#pragma once

#include "model/ChordProgression.h"

#include <array>
#include <vector>

/** Up to eight custom chords that can replace the library pattern as the
    progression, with their layout in time and the key they were taken from.
    A plain value: the processor keeps one under its custom chord lock and
    these functions change a copy or the held value. */
struct CustomChordSet
{
    static constexpr int kMaxChords = 8;

    std::array<std::vector<int>, kMaxChords> customChordNotes;  // pitch classes per slot
    std::array<int, kMaxChords> customChordRoots { -1, -1, -1, -1, -1, -1, -1, -1 };
    int customChordCount = 0;            // slots 0..count-1 are in use
    int rotationOffset = 0;              // how far the set was rotated since it was made
    std::vector<int> rememberedKeyScale; // key the set was taken from; empty = none
    int rememberedKeyTonic = -1;
    std::vector<double> durationsBeats;  // used only when it has exactly count entries
    bool timingDragged = false;          // the lengths are the user's own

    bool operator== (const CustomChordSet& other) const;
    bool operator!= (const CustomChordSet& other) const { return ! (*this == other); }

    /** Empties slot i (no notes, no root). */
    void clearSlot (int slot);
};

/** Default chord lengths in bars of a four-bar loop, for 1 to 8 chords. */
extern const std::array<std::vector<double>, CustomChordSet::kMaxChords> kBarLayoutAtFourBars;

namespace CustomChords
{
    /** Chord lengths in beats for count chords: the set's own lengths when it
        has exactly count of them, else the default layout at loopBars. */
    std::vector<double> beatDurations (const CustomChordSet& set, int count, int loopBars);

    /** The set laid out as a progression from beat 0. */
    ChordProgression buildProgression (const CustomChordSet& set, int loopBars);

    /** Moves the boundary after chord boundaryIndex to beat (snapped to half
        beats, keeping both neighbours at least half a beat long). Returns
        false and changes nothing for an index outside the set, or when the
        two chords around the boundary are together shorter than one beat. */
    bool moveBoundary (CustomChordSet& set, int loopBars, int boundaryIndex, double beat);

    /** The same for a library pattern's chord lengths in ticks of the
        four-bar layout: gives the new lengths, or an empty list when the
        index is out of range. The minimum chord is 24 ticks. */
    std::vector<int> movePatternBoundary (const std::vector<int>& ticks, int loopBars, int boundaryIndex, double beat);

    /** Transposes every chord and the remembered key; false when the shift is
        a whole number of octaves (nothing changes). */
    bool transpose (CustomChordSet& set, int semitones);

    /** Replaces the set with the chords of a built progression (at most
        eight), sorted and deduplicated, with its key and chord lengths. */
    void forkFrom (CustomChordSet& set, const ChordProgression& progression, const KeyScaleInfo& key,
                   bool patternTimingWasOverridden);

    /** Adds an empty chord at the end, splitting a dragged last chord in two;
        false when the set is full. */
    bool addChord (CustomChordSet& set);

    /** Removes the last chord, giving its time to the one before when the
        lengths were dragged; false when the set is empty. */
    bool removeLastChord (CustomChordSet& set);

    /** Empties the set and forgets its key and lengths. */
    void clear (CustomChordSet& set);

    /** Rotates the chords (and their lengths) by step; false below two chords. */
    bool rotate (CustomChordSet& set, int step);

    /** Brings a set read from outside (host state, saved files) into range:
        pitch classes outside 0..11 are dropped (order kept), roots and the
        tonic outside 0..11 become -1, the count is limited to 0..8, the
        rotation offset is taken modulo the count, and lengths that are not
        finite, shorter than 1/16 beat or longer than 32 beats in all are
        dropped (with the dragged flag). */
    void sanitise (CustomChordSet& set);
}
