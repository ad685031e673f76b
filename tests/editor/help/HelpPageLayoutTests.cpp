/*
 * Checks HelpPage's block layout against arithmetic built from its spacing rules, then checks the
 * six real pages. Each LayoutCase builds a page with chained builder calls and gives lambdas for
 * the expected top and height of each block and the page height at a width; text heights come from
 * HelpMarkup::measureHeight, so the expectations follow the wrapping at every width. Cases run at
 * widths 200, 420 and 886. The real pages must have non-empty blocks in order with gaps and bottom
 * room, one-line titles that fit at the default size, and balanced markers that name known
 * controls.
 */
#include "editor/help/HelpMarkup.h"
#include "editor/help/HelpOverlay.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include "HelpOverlayDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Kind = HelpPage::Block::Kind;

    // Long enough to wrap differently at each of the widths the block kinds measure at.
    const juce::String longText ("Press [[LEARN]], then play the chords on your MIDI keyboard - or let a clip on this "
                                 "channel play them. The chord map is built from what Korvani hears, just like an "
                                 "**import**. Listening stops by itself when the loop starts over.");

    // Height of longText at a font size and width; each block kind measures its text at its own
    // inner width, so the cases pass different widths.
    int measured (float size, int width) { return HelpMarkup::measureHeight (longText, size, (float) width); }

    struct LayoutCase
    {
        const char* name;
        // Fills a fresh page through the builder calls; blocks come out in call order.
        std::function<void (HelpPage&)> build;
        // Expected top and height of every block, and the page height, for a page W wide.
        std::function<std::vector<std::pair<int, int>> (int w)> blocks;
        std::function<int (int w)> pageHeight;
    };

    std::ostream& operator<< (std::ostream& out, const LayoutCase& c) { return out << c.name; }

    class HelpPageLayout : public ::testing::TestWithParam<std::tuple<LayoutCase, int>>
    {
    };

    // Every block, whatever its kind, is expected at x 26 with width w - 52, that is 26 px in from
    // each side.
    TEST_P (HelpPageLayout, PlacesBlocksByTheirRules)
    {
        const auto& [c, width] = GetParam();
        HelpPage page;
        c.build (page);
        page.layoutForWidth (width);

        const auto expected = c.blocks (width);
        ASSERT_EQ (page.getBlocks().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& bounds = page.getBlocks()[i].bounds;
            EXPECT_EQ (bounds.getX(), 26) << "block " << i;
            EXPECT_EQ (bounds.getWidth(), width - 52) << "block " << i;
            EXPECT_EQ (bounds.getY(), expected[i].first) << "block " << i;
            EXPECT_EQ (bounds.getHeight(), expected[i].second) << "block " << i;
        }
        EXPECT_EQ (page.getWidth(), width);
        EXPECT_EQ (page.getHeight(), c.pageHeight (width));
    }

    // Layout uses only a diagram's declared height, so its paint callback can do nothing.
    const auto noDrawing = [] (juce::Graphics&, juce::Rectangle<float>) {};

    INSTANTIATE_TEST_SUITE_P (
        Blocks, HelpPageLayout,
        ::testing::Combine (
            ::testing::Values (
                LayoutCase { "EmptyPage", [] (HelpPage&) {}, [] (int) { return std::vector<std::pair<int, int>> {}; },
                             [] (int) { return 48; } },
                // A first heading gets no extra gap; a later one starts 12 px lower.
                LayoutCase { "Headings", [] (HelpPage& p) { p.heading ("One").heading ("Two"); },
                             [] (int) { return std::vector<std::pair<int, int>> { { 20, 24 }, { 60, 24 } }; },
                             [] (int) { return 60 + 24 + 4 + 28; } },
                LayoutCase { "ParagraphThenHeading", [] (HelpPage& p) { p.paragraph (longText).heading ("Next"); },
                             [] (int w) {
                                 // A paragraph measures at the full inner width w - 52 and is
                                 // followed by a 12 px gap, then the heading's extra 12.
                                 const auto h = measured (13.0f, w - 52);
                                 return std::vector<std::pair<int, int>> { { 20, h }, { 20 + h + 12 + 12, 24 } };
                             },
                             [] (int w) { return 20 + measured (13.0f, w - 52) + 24 + 24 + 4 + 28; } },
                LayoutCase { "BulletAndDiagram", [] (HelpPage& p) { p.bullet (longText).diagram (166, noDrawing); },
                             [] (int w) {
                                 // A bullet's text measures 22 px narrower than a paragraph's (w -
                                 // 74); the fixed 166 px diagram follows after a 12 px gap.
                                 const auto h = measured (13.0f, w - 74);
                                 return std::vector<std::pair<int, int>> { { 20, h }, { 20 + h + 12, 166 } };
                             },
                             [] (int w) { return 20 + measured (13.0f, w - 74) + 12 + 166 + 12 + 28; } },
                LayoutCase { "StepAfterHeading", [] (HelpPage& p) { p.heading ("Steps").step (1, "Title", longText); },
                             [] (int w) {
                                 // The step starts right after the heading (20 + 24 + 4 = 48); its
                                 // height is its text, measured at w - 94, plus 30.
                                 return std::vector<std::pair<int, int>> { { 20, 24 }, { 48, measured (13.0f, w - 94) + 30 } };
                             },
                             [] (int w) { return 48 + measured (13.0f, w - 94) + 30 + 12 + 28; } },
                LayoutCase { "CalloutsWithAndWithoutTitle", [] (HelpPage& p) { p.callout ("TITLE", longText).callout ({}, longText); },
                             [] (int w) {
                                 // Callout text measures at 12.5 px and width w - 82; a titled
                                 // callout adds 44 to the text height, an untitled one 24, so the
                                 // title costs 20 px.
                                 const auto body = measured (12.5f, w - 82);
                                 return std::vector<std::pair<int, int>> { { 20, body + 44 }, { 20 + body + 44 + 12, body + 24 } };
                             },
                             [] (int w) { return 20 + 2 * measured (12.5f, w - 82) + 44 + 24 + 2 * 12 + 28; } }),
            ::testing::Values (200, 420, 886)),
        [] (const auto& testCase) { return std::string (std::get<0> (testCase.param).name) + "_" + std::to_string (std::get<1> (testCase.param)); });

    // The six real pages at the widths the overlay can give them.
    class HelpPagesAtWidth : public ::testing::TestWithParam<int>
    {
    protected:
        // Supplies the six real pages; each test lays them out with layoutForWidth directly,
        // without resizing the overlay.
        HelpOverlay overlay;
    };

    TEST_P (HelpPagesAtWidth, BlocksFollowEachOtherInsideThePage)
    {
        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            overlay.showPage (index);
            auto* page = HelpOverlayDriver::shownPage (overlay);
            ASSERT_NE (page, nullptr);
            page->layoutForWidth (GetParam());

            // Starting at 0, so the first block only needs a top of at least 4.
            int previousBottom = 0;
            for (const auto& block : page->getBlocks())
            {
                EXPECT_GT (block.bounds.getHeight(), 0) << HelpOverlay::kPageNames[(size_t) index] << ": " << block.content;
                EXPECT_GE (block.bounds.getY(), previousBottom + 4) << HelpOverlay::kPageNames[(size_t) index] << ": " << block.content;
                // Every block must leave the 28 px bottom padding inside the page height.
                EXPECT_LE (block.bounds.getBottom() + 28, page->getHeight());
                previousBottom = block.bounds.getBottom();
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P (Widths, HelpPagesAtWidth, ::testing::Values (200, 520, 886));

    // Headings and the titles of steps and callouts have one line each: at the window's
    // default size none of them may be cut short.
    TEST (HelpPages, OneLineTextsFitAtTheDefaultSize)
    {
        HelpOverlay overlay;
        overlay.setSize (940, 880);

        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            overlay.showPage (index);
            const auto* page = HelpOverlayDriver::shownPage (overlay);
            ASSERT_NE (page, nullptr);

            for (const auto& block : page->getBlocks())
            {
                const auto w = (float) block.bounds.getWidth();
                // One-line texts are measured in the font the test expects for each kind, against
                // the block width less room: a step title starts 42 px in, a callout title leaves
                // 30 px.
                switch (block.kind)
                {
                    case Kind::heading:
                        EXPECT_LE (KorvaniLookAndFeel::montserrat (16.0f, "ExtraBold").getStringWidthFloat (block.content), w)
                            << block.content;
                        break;
                    case Kind::step:
                        EXPECT_LE (KorvaniLookAndFeel::montserrat (14.5f, "Bold").getStringWidthFloat (block.title), w - 42.0f)
                            << block.title;
                        break;
                    case Kind::callout:
                        EXPECT_LE (KorvaniLookAndFeel::montserrat (11.5f, "ExtraBold").getStringWidthFloat (block.title), w - 30.0f)
                            << block.title;
                        break;
                    case Kind::paragraph:
                    case Kind::bullet:
                    case Kind::diagram:
                        break;
                }
            }
        }
    }

    // Every marker the pages use is closed again, and every name in brackets is a
    // control, a page or a field the user can actually find.
    TEST (HelpPages, ButtonNamesAreClosedAndReal)
    {
        const juce::StringArray known {
            "PREVIEW MAP", "PLAY LIVE", "DRAG THE MAP", "YOUR CHORDS", "YOUR INSTRUMENT", "MODE", "KEY", "CHORD COUNT",
            "CHORD QUALITY", "TRIADS", "4 NOTES", "5 NOTES", "DESCRIPTOR", "MATCHING PATTERNS", "PIANO", "RECORD MELODY",
            "DRAG TO TRACK", "SNAP", "CHORDS", "ROOT", "SPREAD VOICING", "LOOP LENGTH", "1 BAR", "8 BARS", "MAP", "CLEAR",
            "IMPORT MIDI", "LEARN", "+ CHORD", "- CHORD", "SAVE", "SAVED CUSTOM CHORDS", "MIDI Out Port", "MIDI In Port"
        };

        HelpOverlay overlay;
        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            overlay.showPage (index);
            for (const auto& block : HelpOverlayDriver::shownPage (overlay)->getBlocks())
            {
                const auto& text = block.content;
                int boldMarkers = 0;
                // Steps past each match by 2, so matches never overlap: "**import**" counts 2, and
                // an odd count means an unclosed bold.
                for (auto at = text.indexOf ("**"); at >= 0; at = text.indexOf (at + 2, "**"))
                    ++boldMarkers;
                EXPECT_EQ (boldMarkers % 2, 0) << "unclosed bold in: " << text;

                int from = 0;
                for (;;)
                {
                    // Both searches start at the same point, so a "]]" before the next "[[" makes
                    // close < open and fails below.
                    const auto open = text.indexOf (from, "[[");
                    const auto close = text.indexOf (from, "]]");
                    if (open < 0)
                    {
                        EXPECT_LT (close, 0) << "stray ]] in: " << text;
                        break;
                    }
                    // ASSERT ends the whole test here, since later pairs cannot be found once one
                    // is unclosed.
                    ASSERT_GT (close, open) << "unclosed [[ in: " << text;
                    const auto name = text.substring (open + 2, close);
                    EXPECT_TRUE (known.contains (name)) << "unknown name [[" << name << "]] in: " << text;
                    const auto nested = text.indexOf (open + 2, "[[");
                    EXPECT_TRUE (nested < 0 || nested > close) << "nested [[ in: " << text;
                    // Resume after this pair's "]]".
                    from = close + 2;
                }
            }
        }
    }
}
