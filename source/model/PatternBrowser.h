#pragma once

#include "model/Pattern.h"

#include <array>
#include <vector>

/** What the pattern browser lists: the library narrowed down by mode, chord
    count, chord quality and mood, in the browser's order, with the text of
    each row. Pure functions over the library and the favourites lists; the
    window's boxes only show what these give.

    A mode string is one of the eight mode keys of the library, or one of the
    three aggregate modes below, which never occur as a pattern's mode. */
namespace PatternBrowser
{
    inline constexpr const char* kAllModesSentinel = "__all_modes__";
    inline constexpr const char* kFavoritesModeSentinel = "__favorites__";
    inline constexpr const char* kVessaFavoritesModeSentinel = "__vessa_favorites__";

    /** The real mode keys in the order of the mode box (combo ids 2 to 9). */
    inline constexpr std::array<const char*, 8> modeKeys {
        "natural_minor", "harmonic_minor", "phrygian", "major",
        "dorian", "lydian", "mixolydian", "locrian"
    };

    /** The quality classes the three quality buttons select, in button order
        ("TRIADS", "4 NOTES", "5 NOTES"). */
    inline constexpr std::array<const char*, 3> kQualityFolders { "triad", "extended", "five_notes" };

    /** The descriptor box's first item, which filters nothing. */
    inline constexpr const char* kAllDescriptorsItem = "All";

    inline constexpr const char* kDescriptorTooltip = "Filter patterns by mood/style";
    inline constexpr const char* kDescriptorDisabledTooltip =
        "Every pattern in this scale has the same mood, so there is nothing to filter";

    //==============================================================================
    /** The mode box's id for a real mode key; any other string gives 2 (Natural Minor). */
    int comboIdForRealMode (const juce::String& modeKey);

    /** The mode string of a mode box id: 1 all modes, 2..9 the real keys,
        11 the curated favourites, anything else the user's favourites. */
    juce::String modeStringForComboId (int comboId);

    /** "Natural Minor" and so on; empty for a key the browser does not know. */
    juce::String modeDisplayName (const juce::String& modeKey);

    /** Position of a mode in the list's order (natural minor first); 8 for an unknown key. */
    int modeSortRank (const juce::String& modeKey);

    /** All modes and both favourites modes. */
    bool isAggregateMode (const juce::String& mode);

    //==============================================================================
    /** The moods the descriptor box offers for a mode, and whether choosing
        one can narrow the list at all. */
    struct DescriptorChoices
    {
        juce::StringArray descriptors;   // sorted by code point
        bool filterUseful = false;       // the box is enabled
    };

    /** Tallies the moods of every pattern of the mode (of the whole library
        for an aggregate mode, favourites modes included). */
    DescriptorChoices descriptorChoicesForMode (const PatternList& library, const juce::String& mode);

    /** The mood that stays selected after the box is refilled: the one
        selected before when it is still offered and the filter is useful;
        otherwise empty, which stands for "All". */
    juce::String descriptorToKeep (const DescriptorChoices& choices, const juce::String& previousDescriptor);

    //==============================================================================
    /** The browser's filters; all off shows every candidate. */
    struct Filters
    {
        std::array<bool, 4> chordCounts {};   // entry i: patterns of i + 1 chords
        std::array<bool, 3> qualities {};     // entries follow kQualityFolders
        juce::String descriptor;              // empty: "All"

        bool anyChordCount() const noexcept;
        bool anyQuality() const noexcept;
    };

    /** Whether a pattern passes every active filter. */
    bool passesFilters (const Pattern& pattern, const Filters& filters);

    /** The list's order: by mode rank, then by degrees (element by element,
        a prefix first), patterns with equal degrees by variant letter. */
    bool comesBefore (const Pattern& a, const Pattern& b);

    /** Library indices of the patterns the list shows for a mode, in list
        order. The favourites modes take the patterns whose ids are in the
        given list; patterns that compare equal keep their library order. */
    std::vector<int> listPatterns (const PatternList& library, const juce::String& mode, const Filters& filters,
                                   const juce::StringArray& userFavoriteIds,
                                   const juce::StringArray& curatedFavoriteIds);

    /** The row's text, e.g. "Natural Minor · 1637C · Emotional / Uplifting · 5 notes". */
    juce::String rowLabel (const Pattern& pattern);
}
