#pragma once

#include "model/CustomChordSet.h"

#include <vector>

/** A click on the chord map: one pitch class added to or removed from one
    custom chord, and the chord's root chosen again. Pure; the caller takes
    the set from the processor and gives it back. */
namespace CustomChords
{
    /** The root of a chord of three or more pitch classes by the named chord
        shapes (triads, then sevenths, then sixths, then added and suspended
        seconds): at the first group of shapes that fits the chord with some
        root, the current root is kept when it is one of those roots, else the
        lowest of them is taken. The current root when no shape fits. */
    int rootByNamedShape (const std::vector<int>& sortedPitchClasses, int currentRoot);

    /** Adds pitchClass to slot (or removes it when there), keeps the slot
        sorted without repeats and chooses its root: a removed root is
        forgotten, a chord without a root takes the first new pitch class,
        and then the named shapes decide. A slot at or past the count extends
        the set up to it and resets the set's rotation and custom timing.
        Returns true when the pitch class was added. A slot outside 0..7 or a
        pitch class outside 0..11 changes nothing and gives false. */
    bool toggleNote (CustomChordSet& set, int slot, int pitchClass);
}
