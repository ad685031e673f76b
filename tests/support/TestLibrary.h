#pragma once

#include "model/Pattern.h"

#include <initializer_list>

namespace TestLibrary
{
    inline Pattern makePattern (const juce::String& id, const juce::String& mode, std::vector<int> degrees,
                                std::vector<std::vector<int>> intervals, std::vector<int> ticks,
                                const juce::String& quality = "triad")
    {
        Pattern p;
        p.id = id;
        p.mode = mode;
        p.qualityFolder = quality;
        p.chordCount = (int) intervals.size();
        p.degrees = std::move (degrees);
        p.chordIntervals = std::move (intervals);
        p.chordDurationsTicks = std::move (ticks);
        return p;
    }

    /** C, G, Am, F in C major, one bar each. */
    inline Pattern popLoop()
    {
        return makePattern ("1564_major_Uplifting-Dreamy", "major", { 1, 5, 6, 4 },
                            { { 0, 4, 7 }, { 0, 4, 7 }, { 0, 3, 7 }, { 0, 4, 7 } },
                            { 384, 384, 384, 384 });
    }

    /** i (two bars), VI, VII in natural minor. */
    inline Pattern threeChordMinor()
    {
        return makePattern ("167_natural_minor_Emotional-Uplifting", "natural_minor", { 1, 6, 7 },
                            { { 0, 3, 7 }, { 0, 4, 7 }, { 0, 4, 7 } }, { 768, 384, 384 });
    }

    /** A single held C major chord whose degree list is a melodic cluster. */
    inline Pattern oneChordCluster()
    {
        auto p = makePattern ("135_major_Dreamy-Uplifting", "major", { 1, 3, 5 }, { { 0, 4, 7 } }, { 1536 });
        p.chordCount = 1;
        return p;
    }

    /** A library whose default pattern is the pop loop. */
    inline SharedPatternList popLoopLibrary()
    {
        return std::make_shared<const PatternList> (PatternList { popLoop(), threeChordMinor(), oneChordCluster() });
    }
}
