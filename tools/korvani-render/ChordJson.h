#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One chord as the JSON output of --chords and --list-patterns writes it:
    {"startBeat", "endBeat", "pitchClasses", "root", "name"}. */
juce::var chordToJson (const std::vector<int>& pitchClasses, int root, double startBeat, double endBeat);
