#pragma once

#include "korvani-render/CommandLine.h"
#include "model/Pattern.h"

#include <vector>

/** The pattern browser's list on the command line: the rows for a mode and
    filters, how a row is chosen for a render, and how the list is printed. */
namespace PatternListing
{
    /** The favourites lists the two favourites modes draw on. */
    struct Favorites
    {
        juce::StringArray user;
        juce::StringArray curated;
    };

    /** The curated list, and for the favorites mode the user's favourites
        (from --favorites, or the file Korvani keeps in the documents folder,
        which is only read). A missing default file is an empty list; a
        missing --favorites file is an error. */
    bool readFavorites (const RenderOptions& options, Favorites& favorites, juce::String& error);

    /** The library indices the browser lists for the options' mode and
        filters, in its order. Fails when the mood is not one of the mode's. */
    bool listRows (const RenderOptions& options, const PatternList& library, const Favorites& favorites,
                   std::vector<int>& rows, juce::String& error);

    /** The library index of the pattern a render uses: --pattern by id, or
        the --index row (the first when not given) of the list. -1 when
        neither was given. Fails for an unknown id, an empty list or a row
        past its end. */
    bool choosePattern (const RenderOptions& options, const PatternList& library, const Favorites& favorites,
                        int& patternIndex, juce::String& error);

    /** The pattern's chords in a key at the four-bar layout, e.g. "Am | F | C | G". */
    juce::StringArray chordNamesInKey (const Pattern& pattern, int keyOffset);

    /** One line per row: its number, the id and the chords in the key. */
    juce::String formatText (const std::vector<int>& rows, const PatternList& library, int keyOffset);

    /** The rows as a JSON array of objects (index, id, label, mode, chords). */
    juce::String formatJson (const std::vector<int>& rows, const PatternList& library, int keyOffset);
}
