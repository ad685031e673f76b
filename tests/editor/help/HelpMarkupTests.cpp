/*
 * Tests the help markup: parse splits a string into plain, bold and button runs, makeText builds a
 * juce::AttributedString with a font and colour per run, and measureHeight gives the wrapped
 * height at a width. The parse cases run as a parameterised suite with one named test per
 * MarkupCase, comparing each run's text and style in order. The makeText test checks that markers
 * vanish from the text and that attribute ranges follow the run lengths.
 */
#include "editor/help/HelpMarkup.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    using HelpMarkup::Run;
    using HelpMarkup::Style;

    // One parse case: name labels the test, text is the input, and runs lists the expected runs in
    // order.
    struct MarkupCase
    {
        const char* name;
        const char* text;
        std::vector<Run> runs;
    };

    // Lets gtest print a case by its name rather than its raw bytes.
    std::ostream& operator<< (std::ostream& out, const MarkupCase& c) { return out << c.name; }

    class HelpMarkupRuns : public ::testing::TestWithParam<MarkupCase>
    {
    };

    TEST_P (HelpMarkupRuns, SplitsTextIntoStyledRuns)
    {
        const auto& c = GetParam();
        const auto runs = HelpMarkup::parse (c.text);

        ASSERT_EQ (runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].text, c.runs[i].text) << "run " << i << " of " << c.text;
            // Styles are cast to int so they compare and print as plain numbers.
            EXPECT_EQ ((int) runs[i].style, (int) c.runs[i].style) << "run " << i << " of " << c.text;
        }
    }

    // The last argument names each test after its case, so case names must be unique and valid
    // identifiers; the cases show that leading spaces join the run after a marker and that empty
    // markers or empty text give no runs.
    INSTANTIATE_TEST_SUITE_P (
        Texts, HelpMarkupRuns,
        ::testing::Values (
            // The space before each marker moves into the run after it.
            MarkupCase { "BoldAndButtonCarryTheirLeadingSpace", "A **bold** [[MAP]] word",
                         { { "A", Style::plain }, { " bold", Style::bold }, { " MAP", Style::button }, { " word", Style::plain } } },
            MarkupCase { "OpeningParenthesisJoinsTheButtonName", "[[CHORD QUALITY]] ([[TRIADS]], [[4 NOTES]])",
                         { { "CHORD QUALITY", Style::button }, { " (TRIADS", Style::button }, { ",", Style::plain },
                           { " 4 NOTES", Style::button }, { ")", Style::plain } } },
            MarkupCase { "UnclosedBoldRunsToTheEnd", "Plain **bold to the very end",
                         { { "Plain", Style::plain }, { " bold to the very end", Style::bold } } },
            MarkupCase { "StrayClosingButtonMarkerIsOrdinaryText", "plain]] still plain",
                         { { "plain", Style::plain }, { " still plain", Style::plain } } },
            MarkupCase { "SingleStarIsACharacter", "a * b*c", { { "a * b*c", Style::plain } } },
            MarkupCase { "ButtonNameInsideBoldText", "**bold [[SAVE]] bold**",
                         { { "bold", Style::bold }, { " SAVE", Style::button }, { " bold", Style::bold } } },
            MarkupCase { "SpacesAloneBeforeAMarkerMakeNoRun", "  [[KEY]]", { { "  KEY", Style::button } } },
            MarkupCase { "EmptyMarkersMakeNoRuns", "****[[]]", {} },
            MarkupCase { "EmptyText", "", {} }),
        [] (const auto& testCase) { return std::string (testCase.param.name); });

    TEST (HelpMarkupText, StylesEachRunWithItsFontAndColour)
    {
        // The given colour applies only to plain runs; bold takes the text colour and button names
        // accentBright.
        const auto given = juce::Colour (0xff123456);
        const auto string = HelpMarkup::makeText ("A **bold** [[MAP]] word", 13.0f, given);

        EXPECT_EQ (string.getText(), "A bold MAP word");
        EXPECT_EQ (string.getJustification(), juce::Justification (juce::Justification::left));
        EXPECT_EQ (string.getWordWrap(), juce::AttributedString::byWord);
        EXPECT_FLOAT_EQ (string.getLineSpacing(), 3.5f);

        struct Expected
        {
            juce::Range<int> range;
            const char* style;
            juce::Colour colour;
        };
        // Ranges follow run lengths: "A" covers 0 to 1, " bold" 1 to 6, " MAP" 6 to 10, " word" 10
        // to 15, the 15 characters of the joined text.
        const std::vector<Expected> expected {
            { { 0, 1 }, "Regular", given },
            { { 1, 6 }, "Bold", KorvaniColours::text },
            { { 6, 10 }, "ExtraBold", KorvaniColours::accentBright },
            { { 10, 15 }, "Regular", given },
        };

        ASSERT_EQ (string.getNumAttributes(), (int) expected.size());
        for (int i = 0; i < string.getNumAttributes(); ++i)
        {
            const auto& attribute = string.getAttribute (i);
            const auto& e = expected[(size_t) i];
            EXPECT_EQ (attribute.range, e.range) << "run " << i;
            // Each run's font must equal montserrat at the same height with that run's style name.
            EXPECT_TRUE (attribute.font == KorvaniLookAndFeel::montserrat (13.0f, e.style)) << "run " << i;
            EXPECT_EQ (attribute.colour, e.colour) << "run " << i;
        }
    }

    TEST (HelpMarkupText, HeightGrowsByWholeLinesAsTheWidthShrinks)
    {
        const juce::String text ("Click any square on the map to add that note to the chord in that column. You will "
                                 "hear it as you click. Click a lit square again to take it out.");
        // One word gives one line's height; the long text must fit one line at 2000 wide, needs at
        // least four lines at 150, and empty text measures 0.
        const auto oneLine = HelpMarkup::measureHeight ("Click", 13.0f, 2000.0f);
        const auto wide = HelpMarkup::measureHeight (text, 13.0f, 2000.0f);
        const auto narrow = HelpMarkup::measureHeight (text, 13.0f, 150.0f);

        EXPECT_GE (oneLine, 13);
        EXPECT_EQ (wide, oneLine);
        EXPECT_GE (narrow, 4 * oneLine);
        EXPECT_EQ (HelpMarkup::measureHeight ({}, 13.0f, 300.0f), 0);
    }
}
