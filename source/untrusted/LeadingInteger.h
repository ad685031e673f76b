#pragma once

#include <juce_core/juce_core.h>

/** Numbers written in documents that come from outside (the host's state,
    saved chord sets) are read by this one rule. */
namespace LeadingInteger
{
    /** The leading decimal integer of text, after optional white space and a
        sign; 0 when there is none ("12abc" is 12, "x" is 0). Values beyond
        the int range saturate instead of wrapping, so a huge number never
        turns into a small one. */
    int read (const juce::String& text);
}
