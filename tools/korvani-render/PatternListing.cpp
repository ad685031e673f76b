/*
 * Turns the pattern library into the command line's pattern list and chooses the pattern to
 * render. readFavorites fills the curated favourites, and the user's favourites only in favourites
 * mode; listRows applies the options' mode and filters through PatternBrowser and gives library
 * indices in listing order. choosePattern picks a pattern either by id or by a 1-based row of that
 * list. formatText and formatJson print the rows, building each pattern's chords as a four-bar
 * progression in the requested key. Row numbers in the output start at 1, matching the row that
 * --index selects.
 */
#include "korvani-render/PatternListing.h"

#include "korvani-render/ChordJson.h"
#include "korvani-render/ChordNames.h"
#include "model/PatternBrowser.h"
#include "model/PatternLibrary.h"
#include "model/ProgressionBuilder.h"
#include "userfiles/FavoritesFile.h"
#include "userfiles/UserFiles.h"

namespace PatternListing
{
    namespace
    {
        // Listings always build a pattern's progression four bars long.
        constexpr int kFourBars = 4;

        juce::String describeList (const RenderOptions& options)
        {
            auto text = "mode " + CommandLine::nameOfMode (options.mode);

            if (options.anyFilter)
                text << " with these filters";

            return text;
        }

        ChordProgression progressionInKey (const Pattern& pattern, int keyOffset)
        {
            // Only the progression is kept from the builder's result.
            return ProgressionBuilder::fromPattern (pattern, keyOffset, kFourBars, 0, {}).progression;
        }
    }

    bool readFavorites (const RenderOptions& options, Favorites& favorites, juce::String& error)
    {
        // Curated favourites are filled in every mode; the user's list starts empty.
        favorites.curated = PatternLibrary::builtInCuratedFavorites();
        favorites.user.clear();

        // The user's documents are read only when their favourites are asked for.
        if (options.mode != PatternBrowser::kFavoritesModeSentinel)
            return true;

        // An empty File means no favourites file was named, so the default one in the user's
        // documents folder is read.
        const auto explicitFile = options.favoritesFile != juce::File();
        const auto file = explicitFile ? options.favoritesFile
                                       : UserFiles (UserFiles::defaultDocumentsFolder()).getFavoritesFile();

        // A named file that is missing is an error at once; a missing default file is left to
        // FavoritesFile::read.
        if (explicitFile && ! file.existsAsFile())
        {
            error = "Couldn't open " + file.getFullPathName() + ": there is no such file.";
            return false;
        }

        // A file named on the command line may be a pipe; either way no more
        // than a favourites list's limit is read.
        if (! FavoritesFile::read (file, favorites.user, explicitFile ? BoundedFileRead::Accept::anyReadable
                                                                       : BoundedFileRead::Accept::regularFilesOnly))
        {
            error = "Couldn't read the favourites file " + file.getFullPathName() + ".";
            return false;
        }

        return true;
    }

    bool listRows (const RenderOptions& options, const PatternList& library, const Favorites& favorites,
                   std::vector<int>& rows, juce::String& error)
    {
        // A copy, so the descriptor can be replaced without touching the options.
        auto filters = options.filters;

        if (filters.descriptor.isNotEmpty())
        {
            const auto choices = PatternBrowser::descriptorChoicesForMode (library, options.mode);
            // The search ignores case; the matched entry's own spelling is what is kept next.
            const auto found = choices.descriptors.indexOf (filters.descriptor, true);

            if (found < 0)
            {
                // The message lists every mood the mode offers.
                error = "--mood " + filters.descriptor + " is not a mood of mode " + CommandLine::nameOfMode (options.mode)
                      + " (choose from " + choices.descriptors.joinIntoString (", ") + ")";
                return false;
            }

            // As the descriptor box does: where every pattern has the mood, it filters nothing.
            filters.descriptor = PatternBrowser::descriptorToKeep (choices, choices.descriptors[found]);
        }

        rows = PatternBrowser::listPatterns (library, options.mode, filters, favorites.user, favorites.curated);
        return true;
    }

    bool choosePattern (const RenderOptions& options, const PatternList& library, const Favorites& favorites,
                        int& patternIndex, juce::String& error)
    {
        patternIndex = -1;

        // An id takes precedence over selection by list, so the index and filters are then
        // ignored.
        if (options.patternId.isNotEmpty())
        {
            patternIndex = PatternLibrary::findPatternIndex (library, options.patternId);

            if (patternIndex < 0)
                error = "there is no pattern with the id \"" + options.patternId + "\" (see --list-patterns)";

            return patternIndex >= 0;
        }

        // With neither an id nor selection by list, this succeeds with patternIndex still -1.
        if (! options.selectsByList())
            return true;

        std::vector<int> rows;
        if (! listRows (options, library, favorites, rows, error))
            return false;

        // --index counts from 1 and defaults to the first row; for example, index 3 picks rows[2].
        const auto row = options.index.value_or (1);

        if (rows.empty())
        {
            error = "no pattern matches " + describeList (options);
            return false;
        }

        if (row > (int) rows.size())
        {
            // For example: "--index 5 is past the end: mode X lists 3 patterns", in the singular
            // when one pattern is listed.
            error = "--index " + juce::String (row) + " is past the end: " + describeList (options) + " lists "
                  + juce::String ((int) rows.size()) + (rows.size() == 1 ? " pattern" : " patterns");
            return false;
        }

        patternIndex = rows[(size_t) (row - 1)];
        return true;
    }

    juce::StringArray chordNamesInKey (const Pattern& pattern, int keyOffset)
    {
        juce::StringArray names;

        for (const auto& segment : progressionInKey (pattern, keyOffset).segments)
            names.add (ChordNames::chordName (segment.pitchClasses, segment.root));

        return names;
    }

    juce::String formatText (const std::vector<int>& rows, const PatternList& library, int keyOffset)
    {
        // The id column is as wide as the longest listed id, so the chord names line up.
        auto idWidth = 0;
        for (const auto index : rows)
            idWidth = juce::jmax (idWidth, library[(size_t) index].id.length());

        // For example, 12 rows give a width of 2, so row 1 prints as " 1".
        const auto numberWidth = juce::String ((int) rows.size()).length();
        juce::String text;

        for (size_t row = 0; row < rows.size(); ++row)
        {
            const auto& pattern = library[(size_t) rows[row]];
            text << juce::String ((int) row + 1).paddedLeft (' ', numberWidth) << "  "
                 << pattern.id.paddedRight (' ', idWidth) << "  "
                 << chordNamesInKey (pattern, keyOffset).joinIntoString (" | ") << "\n";
        }

        return text;
    }

    juce::String formatJson (const std::vector<int>& rows, const PatternList& library, int keyOffset)
    {
        juce::Array<juce::var> list;

        for (size_t row = 0; row < rows.size(); ++row)
        {
            const auto& pattern = library[(size_t) rows[row]];
            juce::Array<juce::var> chords;

            for (const auto& segment : progressionInKey (pattern, keyOffset).segments)
                chords.add (chordToJson (segment.pitchClasses, segment.root, segment.startBeat, segment.endBeat));

            // Released into the var, which then holds the object by reference count.
            auto entry = std::make_unique<juce::DynamicObject>();
            entry->setProperty ("index", (int) row + 1);
            entry->setProperty ("id", pattern.id);
            entry->setProperty ("label", PatternBrowser::rowLabel (pattern));
            entry->setProperty ("mode", pattern.mode);
            entry->setProperty ("quality", pattern.qualityFolder);
            entry->setProperty ("chords", chords);
            list.add (juce::var (entry.release()));
        }

        // Ends with a newline; no rows give an empty JSON array.
        return juce::JSON::toString (juce::var (list)) + "\n";
    }
}
