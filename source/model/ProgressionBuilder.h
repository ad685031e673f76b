#pragma once

#include "model/ChordProgression.h"
#include "model/Pattern.h"

#include <map>

/** Chord lengths in ticks that the user dragged, by pattern id (rotated order). */
using ChordTimingOverrides = std::map<juce::String, std::vector<int>>;

/** What a rebuild produces: the placed chords and the key they belong to. */
struct BuiltProgression
{
    ChordProgression progression;
    KeyScaleInfo key;
};

namespace ProgressionBuilder
{
    /** Loop lengths the progression can be laid out over: 1, 2, 4 or 8 bars. */
    inline bool isSupportedLoopLength (int bars) noexcept
    {
        return bars == 1 || bars == 2 || bars == 4 || bars == 8;
    }

    inline constexpr double kTicksPerBeat = 96.0;
    inline constexpr int kDefaultChordTicks = 192;

    /** Places a library pattern: rotated, with its timing override applied when
        the override has the right length, stretched to loopBars (patterns of one
        chord keep their four-bar length), transposed by keyOffset. */
    BuiltProgression fromPattern (const Pattern& pattern, int keyOffset, int loopBars,
                                  int rotation, const ChordTimingOverrides& overrides);

    /** Chord lengths of a pattern after rotation and its override, before
        stretching (the lengths a boundary drag edits). */
    std::vector<int> effectiveTicks (const Pattern& rotatedPattern, const ChordTimingOverrides& overrides);
}
