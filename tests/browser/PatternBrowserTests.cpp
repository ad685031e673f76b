/*
 * Checks the pattern browser's pure functions against small hand-built libraries and against the
 * shipped one. They cover the mode box's ids and mode strings, which moods the descriptor box
 * offers and whether it can filter, and the filters on chord count, quality and mood. They also
 * cover the sort order of the list, the two favourites modes and the text of each row. The helpers
 * build patterns whose chords, durations and filename degrees follow from the degree list alone,
 * and turn the browser's index lists back into ids so results compare as strings.
 */
#include "model/PatternBrowser.h"
#include "model/PatternLibrary.h"
#include "support/TestLibrary.h"

#include <gtest/gtest.h>

namespace
{
    using PatternBrowser::Filters;

    // The separator the row labels put between their parts, spaced on both sides.
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    // Each degree gets one { 0, 4, 7 } chord and an equal share of 1536 (three degrees give 512
    // each); jmax keeps an empty degree list from dividing by zero. The degrees are also appended
    // to filenameDegrees, which the row labels show.
    Pattern browserPattern (const juce::String& id, const juce::String& mode, std::vector<int> degrees,
                            const juce::String& letter = {}, const juce::String& quality = "triad",
                            const juce::String& primary = "Dark", const juce::String& secondary = "Moody")
    {
        const auto count = (int) degrees.size();
        auto p = TestLibrary::makePattern (id, mode, degrees, std::vector<std::vector<int>> ((size_t) count, { 0, 4, 7 }),
                                           std::vector<int> ((size_t) count, 1536 / juce::jmax (1, count)), quality);
        p.variantLetter = letter;
        p.primaryDescriptor = primary;
        p.secondaryDescriptor = secondary;
        for (const auto d : degrees)
            p.filenameDegrees << d;
        return p;
    }

    // listPatterns answers with indices into the library; turning them into ids makes failures
    // readable.
    juce::StringArray idsOf (const PatternList& library, const std::vector<int>& indices)
    {
        juce::StringArray ids;
        for (const auto i : indices)
            ids.add (library[(size_t) i].id);
        return ids;
    }

    juce::StringArray list (const PatternList& library, const juce::String& mode, const Filters& filters = {},
                            const juce::StringArray& user = {}, const juce::StringArray& curated = {})
    {
        return idsOf (library, PatternBrowser::listPatterns (library, mode, filters, user, curated));
    }

    // The button for a count of c sits at index c - 1, so chordCounts ({ 1, 3 }) sets entries 0
    // and 2.
    Filters chordCounts (std::initializer_list<int> counts)
    {
        Filters filters;
        for (const auto c : counts)
            filters.chordCounts[(size_t) (c - 1)] = true;
        return filters;
    }

    // Buttons by index, as the cases below bear out: 0 passes triad, 1 extended and 2 five_notes.
    Filters qualities (std::initializer_list<int> buttons)
    {
        Filters filters;
        for (const auto b : buttons)
            filters.qualities[(size_t) b] = true;
        return filters;
    }

    const PatternList& realLibrary()
    {
        return *PatternLibrary::builtIn();
    }
}

// Ids 2 to 9 round-trip through comboIdForRealMode; ids outside 1 to 11, such as 0 and 12, fall
// back to the favourites sentinel.
TEST (PatternBrowser, ModeBoxIdsAndModeStrings)
{
    struct Case
    {
        int comboId;
        const char* modeString;
    };

    const std::vector<Case> cases {
        { 1, PatternBrowser::kAllModesSentinel }, { 2, "natural_minor" }, { 3, "harmonic_minor" }, { 4, "phrygian" },
        { 5, "major" }, { 6, "dorian" }, { 7, "lydian" }, { 8, "mixolydian" }, { 9, "locrian" },
        { 10, PatternBrowser::kFavoritesModeSentinel }, { 11, PatternBrowser::kVessaFavoritesModeSentinel },
        { 0, PatternBrowser::kFavoritesModeSentinel }, { 12, PatternBrowser::kFavoritesModeSentinel },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.comboId);
        EXPECT_EQ (PatternBrowser::modeStringForComboId (c.comboId), c.modeString);

        if (c.comboId >= 2 && c.comboId <= 9)
        {
            EXPECT_EQ (PatternBrowser::comboIdForRealMode (c.modeString), c.comboId);
        }
    }

    // Anything but an exact real key shows Natural Minor, and has no name and the last rank.
    for (const auto* unknown : { "Major", "", "__all_modes__", "aeolian" })
    {
        SCOPED_TRACE (unknown);
        EXPECT_EQ (PatternBrowser::comboIdForRealMode (unknown), 2);
        EXPECT_EQ (PatternBrowser::modeDisplayName (unknown), "");
        EXPECT_EQ (PatternBrowser::modeSortRank (unknown), 8);
    }
}

// Taken with the tally cases below, the box is useful only when some mood it lists is missing from
// at least one pattern of the mode.
TEST (PatternBrowser, DescriptorBoxIsUsefulOnlyWhereMoodsDiffer)
{
    struct Case
    {
        juce::String mode;
        bool useful;
    };

    const std::vector<Case> cases {
        { "natural_minor", true }, { "harmonic_minor", true }, { "phrygian", true },
        { "major", false }, { "dorian", false }, { "lydian", false }, { "mixolydian", false }, { "locrian", false },
        { PatternBrowser::kAllModesSentinel, true }, { PatternBrowser::kFavoritesModeSentinel, true },
        { PatternBrowser::kVessaFavoritesModeSentinel, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        const auto choices = PatternBrowser::descriptorChoicesForMode (realLibrary(), c.mode);
        EXPECT_EQ (choices.filterUseful, c.useful);

        // Where it is not useful, the box still lists the mode's two moods.
        if (! c.useful)
        {
            EXPECT_EQ (choices.descriptors.size(), 2);
        }
    }

    // The aggregate modes count the whole library, favourites modes too.
    EXPECT_EQ (PatternBrowser::descriptorChoicesForMode (realLibrary(), PatternBrowser::kFavoritesModeSentinel).descriptors,
               juce::StringArray ({ "Cinematic", "Dark", "Dreamy", "Emotional", "Melancholic", "Moody",
                                    "Mysterious", "Sinister", "Uplifting" }));
}

// Each pattern adds at most one to a mood, and an empty mood is never listed. In the third case
// Moody covers one pattern of two, which makes the box useful.
TEST (PatternBrowser, DescriptorTallyCountsEachPatternsMoodsOnce)
{
    struct Case
    {
        const char* name;
        PatternList library;
        juce::StringArray descriptors;
        bool useful;
    };

    const std::vector<Case> cases {
        { "same two moods everywhere",
          { browserPattern ("a", "m", { 1 }, {}, "triad", "Dark", "Moody"), browserPattern ("b", "m", { 1 }, {}, "triad", "Moody", "Dark") },
          { "Dark", "Moody" }, false },
        { "a mood repeated as secondary counts once, so it still covers every pattern",
          { browserPattern ("a", "m", { 1 }, {}, "triad", "Dark", "Dark"), browserPattern ("b", "m", { 1 }, {}, "triad", "Dark", "") },
          { "Dark" }, false },
        { "an empty secondary leaves a mood uncovered",
          { browserPattern ("a", "m", { 1 }, {}, "triad", "Dark", "Moody"), browserPattern ("b", "m", { 1 }, {}, "triad", "Dark", "") },
          { "Dark", "Moody" }, true },
        { "code point order puts capitals first",
          { browserPattern ("a", "m", { 1 }, {}, "triad", "dreamy", "Zesty") }, { "Zesty", "dreamy" }, false },
        { "patterns of other modes are not counted",
          { browserPattern ("a", "m", { 1 }, {}, "triad", "Dark", "Moody"), browserPattern ("b", "other", { 1 }, {}, "triad", "Uplifting", "") },
          { "Dark", "Moody" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto choices = PatternBrowser::descriptorChoicesForMode (c.library, "m");
        EXPECT_EQ (choices.descriptors, c.descriptors);
        EXPECT_EQ (choices.filterUseful, c.useful);
    }
}

// A mood is kept across a mode change only if the new mode offers it with exactly that case and
// the box can filter there; otherwise the selection becomes the empty string.
TEST (PatternBrowser, SelectedMoodSurvivesAModeChangeOnlyWhereItCanFilter)
{
    const auto phrygian = PatternBrowser::descriptorChoicesForMode (realLibrary(), "phrygian");
    const auto major = PatternBrowser::descriptorChoicesForMode (realLibrary(), "major");
    ASSERT_TRUE (major.descriptors.contains ("Uplifting"));

    EXPECT_EQ (PatternBrowser::descriptorToKeep (phrygian, "Dark"), "Dark");
    EXPECT_EQ (PatternBrowser::descriptorToKeep (major, "Dark"), "");       // not offered
    EXPECT_EQ (PatternBrowser::descriptorToKeep (major, "Uplifting"), "");  // offered, but the box is disabled
    EXPECT_EQ (PatternBrowser::descriptorToKeep (phrygian, ""), "");
    EXPECT_EQ (PatternBrowser::descriptorToKeep (phrygian, "dark"), "");    // letter case counts
}

TEST (PatternBrowser, FiltersNarrowTheCandidates)
{
    // The unfiltered order shows the degree comparison: one { 1 } is a prefix of the rest and
    // comes first, then five { 1, 2, ... } because 2 is below 4, then two, three and four, each a
    // prefix of the next.
    const PatternList library {
        browserPattern ("one", "m", { 1 }, {}, "", "Dark", "Moody"),
        browserPattern ("two", "m", { 1, 4 }, {}, "triad", "Dreamy", ""),
        browserPattern ("three", "m", { 1, 4, 5 }, {}, "extended", "Dark", "Uplifting"),
        browserPattern ("four", "m", { 1, 4, 5, 6 }, {}, "five_notes", "Moody", "Dark"),
        browserPattern ("five", "m", { 1, 2, 3, 4, 5 }, {}, "seventh", "Dark", "Moody"),
    };

    struct Case
    {
        const char* name;
        Filters filters;
        juce::StringArray expected;
    };

    // one, five and three carry Dark as primary and four as secondary; two, with Dreamy and an
    // empty secondary, is the only one left out.
    auto dark = Filters {};
    dark.descriptor = "Dark";
    auto twoChordTriads = chordCounts ({ 2 });
    twoChordTriads.qualities[0] = true;

    const std::vector<Case> cases {
        { "no filter, in the list's order", {}, { "one", "five", "two", "three", "four" } },
        { "one and three chords", chordCounts ({ 1, 3 }), { "one", "three" } },
        { "every count button: a count of five never passes", chordCounts ({ 1, 2, 3, 4 }), { "one", "two", "three", "four" } },
        { "4 NOTES", qualities ({ 1 }), { "three" } },
        { "TRIADS and 5 NOTES: no quality or an unknown one never passes", qualities ({ 0, 2 }), { "two", "four" } },
        { "a mood as primary or secondary", dark, { "one", "five", "three", "four" } },
        { "every filter must pass", twoChordTriads, { "two" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (list (library, "m", c.filters).joinIntoString (","), c.expected.joinIntoString (","));
    }
}

TEST (PatternBrowser, ListIsSortedByModeThenDegreesThenLetter)
{
    // Modes sort in the order the expected list shows: natural minor, then phrygian, then major,
    // then the unknown aeolian, ranked 8 in the first test. Within a mode 135 precedes 14 since 3
    // is below 4, 14 precedes 14A since no letter comes first, and 14A precedes 145 since the
    // shorter degree list wins at an equal prefix.
    const PatternList library {
        browserPattern ("major 1", "major", { 1 }),
        browserPattern ("145", "natural_minor", { 1, 4, 5 }),
        browserPattern ("14A", "natural_minor", { 1, 4 }, "A"),
        browserPattern ("unknown mode", "aeolian", { 1 }),
        browserPattern ("14", "natural_minor", { 1, 4 }),
        browserPattern ("16", "natural_minor", { 1, 6 }),
        browserPattern ("phrygian 1", "phrygian", { 7 }),
        browserPattern ("135", "natural_minor", { 1, 3, 5 }),
    };

    EXPECT_EQ (list (library, PatternBrowser::kAllModesSentinel),
               juce::StringArray ({ "135", "14", "14A", "145", "16", "phrygian 1", "major 1", "unknown mode" }));
    EXPECT_EQ (list (library, "natural_minor"), juce::StringArray ({ "135", "14", "14A", "145", "16" }));
}

TEST (PatternBrowser, FavouritesModesListTheirIdsInTheBrowsersOrder)
{
    const PatternList library {
        browserPattern ("b", "natural_minor", { 1, 6 }),
        browserPattern ("a", "natural_minor", { 1, 4 }),
        browserPattern ("c", "major", { 1, 4 }),
    };

    // The user list carries an id not in the library and a repeat of c. The missing id is dropped,
    // c appears once, and the order is the browser's, not the list's (a's degrees { 1, 4 } put it
    // before b's { 1, 6 }).
    const juce::StringArray user { "c", "missing", "b", "a", "c" };
    const juce::StringArray curated { "b" };

    EXPECT_EQ (list (library, PatternBrowser::kFavoritesModeSentinel, {}, user, curated), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (list (library, PatternBrowser::kVessaFavoritesModeSentinel, {}, user, curated), juce::StringArray ({ "b" }));
    // Ids match exactly: a has two chords and passes the count filter, yet the user entry A does
    // not select it.
    EXPECT_EQ (list (library, PatternBrowser::kFavoritesModeSentinel, chordCounts ({ 2 }), { "A" }, curated), juce::StringArray());
    // Each favourites mode reads only its own list: the curated b does not appear under the user
    // mode, nor do the user ids under the curated one.
    EXPECT_TRUE (list (library, PatternBrowser::kFavoritesModeSentinel, {}, {}, curated).isEmpty());
    EXPECT_TRUE (list (library, PatternBrowser::kVessaFavoritesModeSentinel, {}, user, {}).isEmpty());
}

TEST (PatternBrowser, FiltersOnTheShippedLibrary)
{
    struct Case
    {
        const char* name;
        juce::String mode;
        Filters filters;
        size_t expectedCount;
    };

    // Counts from the shipped data. The one-and-three total is written as the sum of two per-count
    // tallies, and every case passes the shipped curated list.
    const std::vector<Case> cases {
        { "everything", PatternBrowser::kAllModesSentinel, {}, 1281 },
        { "one and three chords", PatternBrowser::kAllModesSentinel, chordCounts ({ 1, 3 }), 38 + 234 },
        { "5 NOTES", PatternBrowser::kAllModesSentinel, qualities ({ 2 }), 36 },
        { "phrygian", "phrygian", {}, 49 },
        { "curated favourites", PatternBrowser::kVessaFavoritesModeSentinel, {}, 55 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto rows = PatternBrowser::listPatterns (realLibrary(), c.mode, c.filters, {},
                                                        PatternLibrary::builtInCuratedFavorites());
        EXPECT_EQ (rows.size(), c.expectedCount);
    }

    // Every five_notes pattern must show the quality at the end of its label.
    for (const auto index : PatternBrowser::listPatterns (realLibrary(), PatternBrowser::kAllModesSentinel,
                                                          qualities ({ 2 }), {}, {}))
        EXPECT_TRUE (PatternBrowser::rowLabel (realLibrary()[(size_t) index]).endsWith (dot + "5 notes"));
}

TEST (PatternBrowser, RowLabels)
{
    struct Case
    {
        Pattern pattern;
        juce::String label;
    };

    // A label joins the mode's display name, the filename degrees with the letter, and the moods
    // joined with " / ". Only five_notes adds a quality, so triad and extended add nothing. An
    // unknown mode leaves the name empty, so the label opens with the separator, and an empty
    // secondary drops the slash.
    const std::vector<Case> cases {
        { browserPattern ("1265_harmonic_minor_Dark-Mysterious", "harmonic_minor", { 1, 2, 6, 5 }, {}, "triad", "Dark", "Mysterious"),
          "Harmonic Minor" + dot + "1265" + dot + "Dark / Mysterious" },
        { browserPattern ("15B_harmonic_minor_Melancholic-Mysterious", "harmonic_minor", { 1, 5 }, "B", "extended", "Melancholic", "Mysterious"),
          "Harmonic Minor" + dot + "15B" + dot + "Melancholic / Mysterious" },
        { browserPattern ("1637C_natural_minor_Emotional-Uplifting", "natural_minor", { 1, 6, 3, 7 }, "C", "five_notes", "Emotional", "Uplifting"),
          "Natural Minor" + dot + "1637C" + dot + "Emotional / Uplifting" + dot + "5 notes" },
        { browserPattern ("1_odd", "aeolian", { 1 }, {}, "", "Dreamy", ""),
          dot + "1" + dot + "Dreamy" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PatternBrowser::rowLabel (c.pattern), c.label);

    // The hand-built third case must label exactly as the shipped pattern of the same id does.
    const auto shipped = PatternLibrary::findPatternIndex (realLibrary(), "1637C_natural_minor_Emotional-Uplifting");
    ASSERT_GE (shipped, 0);
    EXPECT_EQ (PatternBrowser::rowLabel (realLibrary()[(size_t) shipped]), cases[2].label);
}
