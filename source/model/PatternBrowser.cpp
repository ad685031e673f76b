/*
 * Maps mode box ids to mode strings and back, works out which moods the descriptor box can offer,
 * and turns the library into the ordered index list the browser shows, with each row's label.
 * kModes is the single table behind the id, display name and sort rank lookups, and its order is
 * the sort rank. listPatterns first picks candidates by mode or by favourites, then applies
 * passesFilters, then stable-sorts with comesBefore. The aggregate sentinels are not in kModes, so
 * findMode gives null for them.
 */
#include "model/PatternBrowser.h"

#include <algorithm>
#include <map>
#include <set>

namespace PatternBrowser
{
    namespace
    {
        // One row of the mode box: the library's mode key, the shown name and the combo id.
        struct ModeInfo
        {
            const char* key;
            const char* displayName;
            int comboId;
        };

        // In sort rank order.
        constexpr std::array<ModeInfo, 8> kModes { {
            { "natural_minor", "Natural Minor", 2 },
            { "harmonic_minor", "Harmonic Minor", 3 },
            { "phrygian", "Phrygian", 4 },
            { "major", "Major", 5 },
            { "dorian", "Dorian", 6 },
            { "lydian", "Lydian", 7 },
            { "mixolydian", "Mixolydian", 8 },
            { "locrian", "Locrian", 9 },
        } };

        // Combo ids outside the table: 1 is all modes and 11 the curated favourites;
        // modeStringForComboId sends any other unknown id to the user's favourites.
        constexpr int kAllModesComboId = 1;
        constexpr int kVessaFavoritesComboId = 11;
        // One past the last real rank, so patterns of unknown modes sort after all known ones.
        constexpr int kUnknownModeRank = (int) kModes.size();

        // Returns a pointer into kModes, so modeSortRank can derive the rank from its position.
        const ModeInfo* findMode (const juce::String& modeKey)
        {
            for (const auto& mode : kModes)
                if (modeKey == mode.key)
                    return &mode;

            return nullptr;
        }

        std::set<juce::String> idSet (const juce::StringArray& ids)
        {
            return { ids.begin(), ids.end() };
        }

        // The position in kQualityFolders is also the index into Filters::qualities; -1 means no
        // button selects this class.
        int qualityButtonIndex (const juce::String& qualityFolder)
        {
            for (size_t i = 0; i < kQualityFolders.size(); ++i)
                if (qualityFolder == kQualityFolders[i])
                    return (int) i;

            return -1;
        }

        const juce::String& middleDot()
        {
            static const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
            return dot;
        }
    }

    //==============================================================================
    int comboIdForRealMode (const juce::String& modeKey)
    {
        // Unknown keys, the sentinels included, fall back to the first entry, natural minor with
        // id 2.
        const auto* mode = findMode (modeKey);
        return mode != nullptr ? mode->comboId : kModes.front().comboId;
    }

    // Checked in this order: 1, then ids 2..9 from the table, then 11; e.g. 0 or 10 gives the user
    // favourites sentinel.
    juce::String modeStringForComboId (int comboId)
    {
        if (comboId == kAllModesComboId)
            return kAllModesSentinel;

        for (const auto& mode : kModes)
            if (mode.comboId == comboId)
                return mode.key;

        if (comboId == kVessaFavoritesComboId)
            return kVessaFavoritesModeSentinel;

        return kFavoritesModeSentinel;
    }

    juce::String modeDisplayName (const juce::String& modeKey)
    {
        const auto* mode = findMode (modeKey);
        return mode != nullptr ? juce::String (mode->displayName) : juce::String();
    }

    int modeSortRank (const juce::String& modeKey)
    {
        const auto* mode = findMode (modeKey);
        // Pointer difference gives the table index, e.g. "major" ranks 3.
        return mode != nullptr ? (int) (mode - kModes.data()) : kUnknownModeRank;
    }

    bool isAggregateMode (const juce::String& mode)
    {
        return mode == kFavoritesModeSentinel || mode == kVessaFavoritesModeSentinel || mode == kAllModesSentinel;
    }

    //==============================================================================
    DescriptorChoices descriptorChoicesForMode (const PatternList& library, const juce::String& mode)
    {
        // For an aggregate mode every library pattern is tallied, even in the favourites modes,
        // not only the favourite ones.
        const auto aggregate = isAggregateMode (mode);
        std::map<juce::String, int> tally;   // ordered by code point, as the box lists them
        // Patterns considered; a mood whose tally is below this is missing from at least one of
        // them.
        auto counted = 0;

        for (const auto& pattern : library)
        {
            if (! aggregate && pattern.mode != mode)
                continue;

            ++counted;

            if (pattern.primaryDescriptor.isNotEmpty())
                ++tally[pattern.primaryDescriptor];

            // A mood in both fields counts once per pattern, so a mood shared by every pattern
            // tallies exactly counted.
            if (pattern.secondaryDescriptor.isNotEmpty() && pattern.secondaryDescriptor != pattern.primaryDescriptor)
                ++tally[pattern.secondaryDescriptor];
        }

        DescriptorChoices choices;
        // Aggregate modes always enable the box. For one mode with three patterns all "Dark" the
        // tally is {Dark: 3} against counted 3, so it stays disabled; a mode with no patterns also
        // leaves it disabled.
        choices.filterUseful = aggregate;

        for (const auto& [descriptor, count] : tally)
        {
            choices.descriptors.add (descriptor);

            // A mood that some pattern lacks can narrow the list.
            if (count < counted)
                choices.filterUseful = true;
        }

        return choices;
    }

    juce::String descriptorToKeep (const DescriptorChoices& choices, const juce::String& previousDescriptor)
    {
        // An empty result stands for "All", also when the filter is not useful.
        if (choices.filterUseful && previousDescriptor.isNotEmpty() && choices.descriptors.contains (previousDescriptor))
            return previousDescriptor;

        return {};
    }

    //==============================================================================
    bool Filters::anyChordCount() const noexcept
    {
        return std::any_of (chordCounts.begin(), chordCounts.end(), [] (bool on) { return on; });
    }

    bool Filters::anyQuality() const noexcept
    {
        return std::any_of (qualities.begin(), qualities.end(), [] (bool on) { return on; });
    }

    bool passesFilters (const Pattern& pattern, const Filters& filters)
    {
        // Active only when some count button is on; a pattern with 0 or more than 4 chords then
        // fails, and 3 chords checks entry 2.
        if (filters.anyChordCount())
        {
            if (pattern.chordCount < 1 || pattern.chordCount > (int) filters.chordCounts.size()
                 || ! filters.chordCounts[(size_t) (pattern.chordCount - 1)])
                return false;
        }

        if (filters.anyQuality())
        {
            // While any quality button is on, a pattern whose class no button selects fails.
            const auto quality = qualityButtonIndex (pattern.qualityFolder);

            if (quality < 0 || ! filters.qualities[(size_t) quality])
                return false;
        }

        // The chosen mood may match either descriptor field.
        if (filters.descriptor.isNotEmpty()
             && filters.descriptor != pattern.primaryDescriptor
             && filters.descriptor != pattern.secondaryDescriptor)
            return false;

        return true;
    }

    bool comesBefore (const Pattern& a, const Pattern& b)
    {
        // Two different unknown modes share rank 8 and compare equal here, so the stable sort
        // keeps their library order.
        if (a.mode != b.mode)
            return modeSortRank (a.mode) < modeSortRank (b.mode);

        if (a.degrees == b.degrees)
            return a.variantLetter.compare (b.variantLetter) < 0;

        // A shorter list that is a prefix of the other comes first, e.g. {1,6} before {1,6,3}.
        return std::lexicographical_compare (a.degrees.begin(), a.degrees.end(),
                                             b.degrees.begin(), b.degrees.end());
    }

    std::vector<int> listPatterns (const PatternList& library, const juce::String& mode, const Filters& filters,
                                   const juce::StringArray& userFavoriteIds,
                                   const juce::StringArray& curatedFavoriteIds)
    {
        // Favourites modes select by id alone, across all modes: the user's list for one sentinel,
        // the curated list for the other.
        const auto byFavorites = mode == kFavoritesModeSentinel || mode == kVessaFavoritesModeSentinel;
        const auto favorites = idSet (mode == kFavoritesModeSentinel ? userFavoriteIds : curatedFavoriteIds);
        const auto everyMode = mode == kAllModesSentinel;

        std::vector<int> indices;

        for (size_t i = 0; i < library.size(); ++i)
        {
            const auto& pattern = library[i];
            const auto isCandidate = byFavorites ? favorites.count (pattern.id) > 0
                                                 : (everyMode || pattern.mode == mode);

            if (isCandidate && passesFilters (pattern, filters))
                indices.push_back ((int) i);
        }

        // Stable, so that patterns equal in every key keep their library order
        // and the same list always comes out in the same order.
        std::stable_sort (indices.begin(), indices.end(), [&library] (int a, int b)
        {
            return comesBefore (library[(size_t) a], library[(size_t) b]);
        });

        return indices;
    }

    juce::String rowLabel (const Pattern& pattern)
    {
        auto descriptors = pattern.primaryDescriptor;

        if (pattern.secondaryDescriptor.isNotEmpty())
            descriptors << " / " << pattern.secondaryDescriptor;

        // An unknown mode gives an empty name, so such a label starts with the separator.
        auto label = modeDisplayName (pattern.mode) + middleDot()
                   + pattern.filenameDegrees + pattern.variantLetter + middleDot()
                   + descriptors;

        // Only the five-note class gets a suffix; triads and four-note chords have none.
        if (pattern.qualityFolder == "five_notes")
            label << middleDot() << "5 notes";

        return label;
    }
}
