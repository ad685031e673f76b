/*
 * Turns a library pattern into placed chords and their key: rotate it, swap in a matching timing
 * override, stretch it to the loop length, then lay the chords end to end from beat 0 with pitch
 * classes and roots from Theory, and transpose the mode's scale by keyOffset for the key.
 */
#include "model/ProgressionBuilder.h"

#include "model/Theory.h"

#include <cmath>

namespace ProgressionBuilder
{
    std::vector<int> effectiveTicks (const Pattern& rotatedPattern, const ChordTimingOverrides& overrides)
    {
        const auto found = overrides.find (rotatedPattern.id);
        // An override is used only when it has one length per chord; an override of any other
        // length is ignored.
        if (found != overrides.end() && found->second.size() == rotatedPattern.chordDurationsTicks.size())
            return found->second;
        return rotatedPattern.chordDurationsTicks;
    }

    BuiltProgression fromPattern (const Pattern& pattern, int keyOffset, int loopBars,
                                  int rotation, const ChordTimingOverrides& overrides)
    {
        auto p = rotatePattern (pattern, rotation);
        p.chordDurationsTicks = effectiveTicks (p, overrides);

        // Lengths are written for four bars, so this scales them by loopBars / 4: 192 ticks become
        // 384 over 8 bars and 48 over 1 bar.
        if (loopBars != 4 && p.chordCount > 1)
        {
            for (auto& ticks : p.chordDurationsTicks)
            {
                const auto length = ticks >= 1 ? (double) ticks : (double) kDefaultChordTicks;
                ticks = (int) std::round (length * loopBars * 0.25); // halves away from zero
            }
        }

        BuiltProgression built;
        auto& segments = built.progression.segments;
        segments.reserve (p.chordIntervals.size());

        double t = 0.0;
        // The interval lists set how many chords there are; a missing degree counts as 1, and a
        // missing or non-positive length counts as kDefaultChordTicks.
        for (size_t i = 0; i < p.chordIntervals.size(); ++i)
        {
            const auto degree = i < p.degrees.size() ? p.degrees[i] : 1;
            const auto ticks = (i < p.chordDurationsTicks.size() && p.chordDurationsTicks[i] > 0)
                                   ? p.chordDurationsTicks[i] : kDefaultChordTicks;

            ChordSegment segment;
            segment.startBeat = t;
            // 192 ticks at 96 ticks per beat span 2 beats.
            segment.endBeat = t + ticks / kTicksPerBeat;
            segment.pitchClasses = Theory::absolutePitchClasses (p.mode, degree, p.chordIntervals[i], keyOffset);
            segment.root = Theory::rootPitchClass (p.mode, degree, keyOffset);
            t = segment.endBeat;
            segments.push_back (std::move (segment));
        }
        built.progression.totalBeats = t;

        const auto& table = Theory::scaleFor (p.mode);
        built.key.scalePitchClasses.reserve (table.size());
        for (const auto step : table)
            built.key.scalePitchClasses.push_back (Theory::wrapPitchClass (keyOffset + step));
        built.key.tonic = Theory::wrapPitchClass (keyOffset);
        return built;
    }
}
