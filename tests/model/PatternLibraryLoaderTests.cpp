/*
 * Tests the pattern library's loading helpers on small inline inputs rather than the shipped
 * resource. parse reads a JSON array and keeps only objects that carry a non-empty chordIntervals
 * array. Any text that is not a JSON array gives an empty library. parseIdList splits id text into
 * trimmed, non-blank lines. findDefaultPatternIndex is checked for which entry it picks.
 */
#include "model/PatternLibrary.h"

#include <gtest/gtest.h>

TEST (PatternLibraryLoader, SkipsNonObjectsAndPatternsWithoutChords)
{
    // Only "a" and "b" should survive: bare numbers, strings, null and objects whose
    // chordIntervals is absent, null or empty are all dropped. "a" is kept with no other fields at
    // all.
    const auto library = PatternLibrary::parse (R"([
        7, "text",
        {"id": "a", "chordIntervals": [[0, 4, 7]]},
        {"id": "missing"},
        {"id": "null", "chordIntervals": null},
        {"id": "empty", "chordIntervals": []},
        null,
        {"id": "b", "mode": "major", "variantLetter": null, "qualityFolder": null, "chordCount": 2,
         "degrees": [1, 5], "chordIntervals": [[0, 4, 7], "x"], "chordDurationsTicks": [768, 768]}
    ])");

    ASSERT_EQ (library.size(), 2u);
    EXPECT_EQ (library[0].id, "a");
    EXPECT_EQ (library[1].id, "b");
    // A null string field reads as an empty string.
    EXPECT_EQ (library[1].variantLetter, "");
    EXPECT_EQ (library[1].qualityFolder, "");
    EXPECT_EQ (library[1].chordCount, 2);
    EXPECT_EQ (library[1].degrees, (std::vector<int> { 1, 5 }));
    ASSERT_EQ (library[1].chordIntervals.size(), 2u);
    // The stray "x" still takes a slot, so "b" keeps two chords and the second one is empty.
    EXPECT_TRUE (library[1].chordIntervals[1].empty()); // a chord that is not an array has no tones
    EXPECT_TRUE (library[0].degrees.empty());
    EXPECT_EQ (library[0].chordCount, 0);
}

TEST (PatternLibraryLoader, DocumentsThatAreNotArraysGiveAnEmptyLibrary)
{
    // Covers empty text, broken JSON, a JSON object, a bare number, plain words and an unclosed
    // array.
    for (const auto* text : { "", "{", "{\"id\": 1}", "42", "not json", "[1, 2" })
        EXPECT_TRUE (PatternLibrary::parse (text).empty()) << text;
}

TEST (PatternLibraryLoader, IdListKeepsTrimmedNonBlankLines)
{
    // CR LF and LF endings both split lines. Blank and whitespace-only lines are dropped, and
    // leading tabs and trailing spaces are trimmed.
    const auto ids = PatternLibrary::parseIdList ("first\r\n\n   \nsecond  \r\n\tthird\n\n");
    EXPECT_EQ (ids, juce::StringArray ({ "first", "second", "third" }));
    EXPECT_TRUE (PatternLibrary::parseIdList ("").isEmpty());
}

TEST (PatternLibraryLoader, DefaultIsTheFirstExtendedEntryWithTheDefaultId)
{
    const auto make = [] (const char* id, const char* quality)
    {
        Pattern p;
        p.id = id;
        p.qualityFolder = quality;
        p.chordIntervals = { { 0 } };
        return p;
    };
    const auto defaultId = PatternLibrary::kDefaultPatternId;

    // No patterns gives -1.
    EXPECT_EQ (PatternLibrary::findDefaultPatternIndex ({}), -1);
    // With no extended entry carrying the default id the expected index is 0, the first pattern,
    // not the triad at index 1 that carries the id.
    EXPECT_EQ (PatternLibrary::findDefaultPatternIndex ({ make ("x", "triad"), make (defaultId, "triad") }), 0);
    // Of the two extended entries with the default id, the first one (index 2) is picked.
    EXPECT_EQ (PatternLibrary::findDefaultPatternIndex ({ make ("x", "triad"), make (defaultId, "triad"),
                                                          make (defaultId, "extended"), make (defaultId, "extended") }), 2);
}
