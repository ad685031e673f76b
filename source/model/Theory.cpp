/*
 * Maps mode names to seven-step scales and turns a scale degree with chord intervals into pitch
 * classes transposed by a key offset, each reduced to 0..11 by wrapPitchClass; rotatePattern turns
 * a pattern's parallel chord lists by one count.
 */
#include "model/Theory.h"

#include <algorithm>

namespace Theory
{
    namespace
    {
        constexpr ScaleTable naturalMinor  { 0, 2, 3, 5, 7, 8, 10 };
        constexpr ScaleTable harmonicMinor { 0, 2, 3, 5, 7, 8, 11 };
        constexpr ScaleTable phrygian      { 0, 1, 3, 5, 7, 8, 10 };
        constexpr ScaleTable major         { 0, 2, 4, 5, 7, 9, 11 };
        constexpr ScaleTable dorian        { 0, 2, 3, 5, 7, 9, 10 };
        constexpr ScaleTable lydian        { 0, 2, 4, 6, 7, 9, 11 };
        constexpr ScaleTable mixolydian    { 0, 2, 4, 5, 7, 9, 10 };
        constexpr ScaleTable locrian       { 0, 1, 3, 5, 6, 8, 10 };

        // Degrees outside 1..7 never come from the library; clamp so a damaged
        // pattern can never read outside the table.
        int scaleStep (const juce::String& mode, int degree)
        {
            return scaleFor (mode)[(size_t) juce::jlimit (1, 7, degree) - 1];
        }
    }

    const ScaleTable& scaleFor (const juce::String& mode)
    {
        if (mode == "harmonic_minor") return harmonicMinor;
        if (mode == "phrygian")       return phrygian;
        if (mode == "major")          return major;
        if (mode == "dorian")         return dorian;
        if (mode == "lydian")         return lydian;
        if (mode == "mixolydian")     return mixolydian;
        if (mode == "locrian")        return locrian;
        return naturalMinor;
    }

    int wrapPitchClass (int value)
    {
        // C++ % keeps the sign of the value, so -1 % 12 is -1 and needs 12 added.
        const auto p = value % 12;
        return p < 0 ? p + 12 : p;
    }

    std::vector<int> absolutePitchClasses (const juce::String& mode, int degree,
                                           const std::vector<int>& intervals, int keyOffset)
    {
        const auto step = scaleStep (mode, degree);
        std::vector<int> pitchClasses;
        pitchClasses.reserve (intervals.size());
        for (const auto interval : intervals)
            pitchClasses.push_back (wrapPitchClass (step + interval + keyOffset + 24));

        // Sorting makes that 2, 7, 11 and loses the root-first order, so the root comes from
        // rootPitchClass; intervals an octave apart collapse to one.
        std::sort (pitchClasses.begin(), pitchClasses.end());
        pitchClasses.erase (std::unique (pitchClasses.begin(), pitchClasses.end()), pitchClasses.end());
        return pitchClasses;
    }

    int rootPitchClass (const juce::String& mode, int degree, int keyOffset)
    {
        return wrapPitchClass (scaleStep (mode, degree) + keyOffset + 24);
    }
}

Pattern rotatePattern (const Pattern& pattern, int r)
{
    const auto n = pattern.chordCount;
    if (n <= 1)
        return pattern;

    // With 4 chords, r = -1 gives k = 3: a left turn by 3 equals a right turn by 1. Each
    // rotateVector call reduces k again by its own list's size.
    const auto k = ((r % n) + n) % n;
    if (k == 0)
        return pattern;

    auto rotated = pattern;
    rotated.degrees = rotateVector (pattern.degrees, k);
    rotated.chordIntervals = rotateVector (pattern.chordIntervals, k);
    rotated.chordDurationsTicks = rotateVector (pattern.chordDurationsTicks, k);
    return rotated;
}
