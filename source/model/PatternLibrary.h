#pragma once

#include "model/Pattern.h"

/** Loading of the compiled-in pattern library and the curated favourites list. */
namespace PatternLibrary
{
    /** The id of the pattern a new instance starts on. */
    inline constexpr const char* kDefaultPatternId = "167A_natural_minor_Emotional-Uplifting";

    /** Parses a library document: a JSON array of pattern objects. Anything that
        does not parse as an array gives an empty list; elements that are not
        objects, or have no chord intervals, are skipped. */
    PatternList parse (const juce::String& jsonText);

    /** The compiled-in library, parsed on first use and shared by every
        instance in the process. Never null. */
    SharedPatternList builtIn();

    /** Splits a favourites list into trimmed, non-blank ids in file order. */
    juce::StringArray parseIdList (const juce::String& text);

    /** The compiled-in curated favourites. */
    juce::StringArray builtInCuratedFavorites();

    /** Index of the first pattern with the default id whose quality class is
        "extended"; else 0; -1 for an empty library. */
    int findDefaultPatternIndex (const PatternList& library);

    /** Index of the first pattern with this id, or -1. */
    int findPatternIndex (const PatternList& library, const juce::String& id);
}
