#pragma once

#include <juce_core/juce_core.h>

/** What applying recognised chords to the custom chord set came to, with the
    sentence for the editor's notice line. */
struct ImportOutcome
{
    bool success = false;     // the chords were applied
    juce::String message;     // empty when there is nothing to report
    int chordsApplied = 0;
    int bars = 4;             // loop length taken from the analysis
    bool truncated = false;   // only the first eight bars were used
};
