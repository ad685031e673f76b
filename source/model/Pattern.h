#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** One entry of the chord progression library: up to four chords written as
    scale degrees of a mode, in C, laid out over four bars (96 ticks a beat). */
struct Pattern
{
    juce::String id;
    juce::String mode;
    juce::String filenameDegrees;
    juce::String variantLetter;
    juce::String primaryDescriptor;
    juce::String secondaryDescriptor;
    juce::String qualityFolder;
    int chordCount = 0;
    std::vector<int> degrees;
    std::vector<std::vector<int>> chordIntervals;
    std::vector<int> chordDurationsTicks;
};

using PatternList = std::vector<Pattern>;

/** The library is parsed once and then only read, so it is shared read-only. */
using SharedPatternList = std::shared_ptr<const PatternList>;
