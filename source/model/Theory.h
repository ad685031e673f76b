#pragma once

#include "model/Pattern.h"

#include <array>
#include <vector>

/** Scales, pitch classes and rotation of patterns. */
namespace Theory
{
    using ScaleTable = std::array<int, 7>;

    /** Semitones above the tonic for degrees 1..7 of a mode key; any unknown
        mode (including empty) is natural minor. */
    const ScaleTable& scaleFor (const juce::String& mode);

    /** Sorted, distinct pitch classes of a chord on a scale degree (1..7) of a
        mode, transposed by keyOffset semitones. */
    std::vector<int> absolutePitchClasses (const juce::String& mode, int degree,
                                           const std::vector<int>& intervals, int keyOffset);

    /** Pitch class of the root of a chord on a scale degree. */
    int rootPitchClass (const juce::String& mode, int degree, int keyOffset);

    /** Non-negative remainder: wrapPitchClass (-1) == 11. */
    int wrapPitchClass (int value);
}

/** The list rotated left by k (elements k..n-1 then 0..k-1). k is taken
    modulo the list's size, so a list shorter than expected still rotates. */
template <typename T>
std::vector<T> rotateVector (const std::vector<T>& list, int k)
{
    const auto n = (int) list.size();
    if (n == 0)
        return list;

    k = ((k % n) + n) % n;
    if (k == 0)
        return list;

    std::vector<T> rotated;
    rotated.reserve (list.size());
    rotated.insert (rotated.end(), list.begin() + k, list.end());
    rotated.insert (rotated.end(), list.begin(), list.begin() + k);
    return rotated;
}

/** A copy of the pattern rotated left by r chords (negative r rotates right);
    patterns of one chord or fewer never rotate. */
Pattern rotatePattern (const Pattern& pattern, int r);
