/*
 * Drives the help overlay the way a user would, through the driver's direct mouse events and
 * keyPressed calls, and checks what each action leaves on screen. The tests cover how requested
 * page numbers are clamped, walking with NEXT and BACK, lit tab colours, which keys close, the
 * CLOSE callback, reset on open, and child bounds at several sizes. The fixture builds one visible
 * 940×880 overlay per test and counts onClose calls, so no state carries from one test to the
 * next. A narrow case checks the 200-pixel floor on page width and the relayout after growing.
 */
#include "editor/help/HelpOverlay.h"
#include "editor/look/KorvaniColours.h"

#include "HelpOverlayDriver.h"

#include <gtest/gtest.h>

namespace
{
    using namespace HelpOverlayDriver;

    class HelpOverlayAtDefaultSize : public ::testing::Test
    {
    protected:
        HelpOverlayAtDefaultSize()
        {
            overlay.setSize (940, 880);
            // Component::getComponentAt returns nothing for an invisible component, so the
            // driver's clicks need the overlay visible to find any button.
            overlay.setVisible (true);
            // Counts instead of acting, so tests can assert exactly one call per close.
            overlay.onClose = [this] { ++closeCalls; };
        }

        // The first block of the page in view: every page opens with its own heading.
        juce::String shownHeading()
        {
            // An empty string, not a crash, when no page is shown or the page has no blocks, so
            // the heading comparison fails with a readable mismatch.
            auto* page = shownPage (overlay);
            return page == nullptr || page->getBlocks().empty() ? juce::String() : page->getBlocks().front().content;
        }

        HelpOverlay overlay;
        int closeCalls = 0;
    };

    // Indexed by page number: entry i is the first block expected on page i.
    const char* const pageHeadings[] {
        "Welcome! Here is the whole idea in 30 seconds", "Play live: your notes snap to the chords as you play",
        "Drag the map: use the chords as a guide",       "Your own chords",
        "Hear it on your own instrument",                "Quick answers",
    };

    TEST_F (HelpOverlayAtDefaultSize, ShowPageKeepsTheIndexToTheSixPages)
    {
        // Each pair is (asked, shown): negatives clamp to 0 and anything past the last page clamps
        // to 5, e.g. showPage (9) shows "Quick answers".
        const std::vector<std::pair<int, int>> cases { { -1, 0 }, { -100, 0 }, { 0, 0 }, { 3, 3 }, { 5, 5 }, { 6, 5 }, { 9, 5 } };
        for (const auto& [asked, shown] : cases)
        {
            overlay.showPage (asked);
            EXPECT_EQ (overlay.getCurrentPage(), shown) << "showPage (" << asked << ")";
            EXPECT_EQ (shownHeading(), juce::String (pageHeadings[shown])) << "showPage (" << asked << ")";
        }
    }

    TEST_F (HelpOverlayAtDefaultSize, NextAndBackWalkThroughThePages)
    {
        struct State
        {
            bool backEnabled;
            bool nextEnabled;
            const char* nextText;
        };
        // Indexed by page. BACK is disabled only on page 0 and NEXT only on page 5, where its
        // caption drops to plain "NEXT"; on the others it names the following tab.
        const State states[] {
            { false, true, "NEXT:  PLAY LIVE" },     { true, true, "NEXT:  DRAG THE MAP" },
            { true, true, "NEXT:  YOUR CHORDS" },    { true, true, "NEXT:  YOUR INSTRUMENT" },
            { true, true, "NEXT:  HELP" },           { true, false, "NEXT" },
        };

        // Looked up once and reused, so the overlay must keep the same BACK button across pages;
        // NEXT is looked up again each time because its caption changes.
        auto* back = buttonWithText (overlay, "BACK");
        ASSERT_NE (back, nullptr);

        // ASSERT_NE inside the lambda only returns from the lambda, so a missing button skips this
        // page's checks but the walk goes on.
        const auto expectPage = [&] (int index) {
            auto* next = nextButton (overlay);
            ASSERT_NE (next, nullptr);
            EXPECT_EQ (overlay.getCurrentPage(), index);
            EXPECT_EQ (shownHeading(), juce::String (pageHeadings[index]));
            EXPECT_EQ (back->isEnabled(), states[index].backEnabled) << "page " << index;
            EXPECT_EQ (next->isEnabled(), states[index].nextEnabled) << "page " << index;
            EXPECT_EQ (next->getButtonText(), juce::String (states[index].nextText)) << "page " << index;

            const auto tabButtons = tabs (overlay);
            for (int t = 0; t < HelpOverlay::pageCount; ++t)
            {
                ASSERT_NE (tabButtons[(size_t) t], nullptr);
                const auto lit = t == index;
                // The lit tab has an accent fill with bgDeep text; every other tab has a
                // transparent fill with the normal text colour.
                EXPECT_EQ (tabButtons[(size_t) t]->findColour (juce::TextButton::buttonColourId),
                           lit ? KorvaniColours::accent : juce::Colours::transparentBlack) << "tab " << t << " on page " << index;
                EXPECT_EQ (tabButtons[(size_t) t]->findColour (juce::TextButton::textColourOffId),
                           lit ? KorvaniColours::bgDeep : KorvaniColours::text) << "tab " << t << " on page " << index;
            }
        };

        expectPage (0);
        for (int index = 1; index < HelpOverlay::pageCount; ++index)
        {
            click (overlay, *nextButton (overlay));
            expectPage (index);
        }

        // Disabled at the ends: nothing moves.
        click (overlay, *nextButton (overlay));
        expectPage (5);

        for (int index = 4; index >= 0; --index)
        {
            click (overlay, *back);
            expectPage (index);
        }
        // BACK is disabled on page 0, so this click must leave the page unchanged.
        click (overlay, *back);
        expectPage (0);
    }

    TEST_F (HelpOverlayAtDefaultSize, TabsOpenTheirPagesInAnyOrder)
    {
        // Jumps both ways and skips neighbours, so no tab's result depends on the page shown
        // before it.
        for (const auto index : { 4, 1, 5, 0, 3, 2 })
        {
            click (overlay, *tabs (overlay)[(size_t) index]);
            EXPECT_EQ (overlay.getCurrentPage(), index);
            EXPECT_EQ (shownHeading(), juce::String (pageHeadings[index]));
        }
        // Tabs must never reach the owner's close callback.
        EXPECT_EQ (closeCalls, 0);
    }

    TEST_F (HelpOverlayAtDefaultSize, EscapeAloneCloses)
    {
        struct KeyCase
        {
            const char* name;
            juce::KeyPress key;
            bool closes;
        };
        // An Escape press with the given modifier bits and no text character.
        const auto escape = [] (int modifiers) { return juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (modifiers), 0); };
        // Only plain Escape closes; the left mouse button flag is not a keyboard modifier, so
        // Escape with it held still closes. keyPressed must return true exactly when it closed.
        const KeyCase cases[] {
            { "Escape", escape (0), true },
            { "Shift+Escape", escape (juce::ModifierKeys::shiftModifier), false },
            { "Ctrl+Escape", escape (juce::ModifierKeys::ctrlModifier), false },
            { "Alt+Escape", escape (juce::ModifierKeys::altModifier), false },
            { "Command+Escape", escape (juce::ModifierKeys::commandModifier), false },
            { "Escape with a mouse button held", escape (juce::ModifierKeys::leftButtonModifier), true },
            { "Return", juce::KeyPress (juce::KeyPress::returnKey), false },
            { "Letter", juce::KeyPress ('q'), false },
        };

        for (const auto& c : cases)
        {
            // Reset per case, so the count checked below belongs to this key alone.
            closeCalls = 0;
            EXPECT_EQ (overlay.keyPressed (c.key), c.closes) << c.name;
            EXPECT_EQ (closeCalls, c.closes ? 1 : 0) << c.name;
        }
    }

    TEST_F (HelpOverlayAtDefaultSize, CloseCallsTheOwnerOnce)
    {
        auto* close = buttonWithText (overlay, "CLOSE");
        ASSERT_NE (close, nullptr);
        click (overlay, *close);
        EXPECT_EQ (closeCalls, 1);

        // With nobody listening, closing is harmless.
        overlay.onClose = nullptr;
        // With onClose cleared, the click and Escape must not fail, and Escape is still reported
        // as handled.
        click (overlay, *close);
        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    }

    TEST_F (HelpOverlayAtDefaultSize, OpeningStartsAtTheFirstPageScrolledToTheTop)
    {
        // Small enough for every page to scroll.
        overlay.setSize (940, 400);
        overlay.setVisible (false);
        overlay.showPage (2);
        // The ASSERT confirms the view can really scroll at this height; otherwise the reset
        // checked below would prove nothing.
        viewport (overlay).setViewPosition (0, 300);
        ASSERT_GT (viewport (overlay).getViewPositionY(), 0);

        // open() must make the overlay visible, return to page 0 and scroll to the top.
        overlay.open();
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.getCurrentPage(), 0);
        EXPECT_EQ (viewport (overlay).getViewPositionY(), 0);

        // Showing the page already shown scrolls back up too.
        viewport (overlay).setViewPosition (0, 300);
        overlay.showPage (0);
        EXPECT_EQ (viewport (overlay).getViewPositionY(), 0);
    }

    struct OverlaySize
    {
        int w, h;
    };

    class HelpOverlayLayout : public ::testing::TestWithParam<OverlaySize>
    {
    };

    TEST_P (HelpOverlayLayout, RowsAndButtonsSitWhereTheyBelong)
    {
        // CLOSE ends 20 px from the right (w - 104 + 84), BACK and NEXT end 12 px above the bottom
        // (h - 44 + 32), and the view is inset 22 px at the sides with its bottom at h - 56. At
        // 940×880 the view is 22, 94, 896, 730.
        const auto [w, h] = GetParam();
        HelpOverlay overlay;
        overlay.setSize (w, h);

        EXPECT_EQ (buttonWithText (overlay, "CLOSE")->getBounds(), juce::Rectangle<int> (w - 104, 15, 84, 28));
        EXPECT_EQ (buttonWithText (overlay, "BACK")->getBounds(), juce::Rectangle<int> (20, h - 44, 110, 32));
        EXPECT_EQ (nextButton (overlay)->getBounds(), juce::Rectangle<int> (w - 250, h - 44, 230, 32));
        EXPECT_EQ (viewport (overlay).getBounds(), juce::Rectangle<int> (22, 94, w - 44, h - 150));

        // Six tabs share the row from x 20 to w - 20 with five 6-px gaps, hence w - 70 split six
        // ways and rounded down; the last tab takes the remainder. At 613: width 90, tab 5 at x
        // 500 with width 93.
        const auto tabWidth = (w - 70) / 6;
        const auto tabButtons = tabs (overlay);
        for (int i = 0; i < HelpOverlay::pageCount; ++i)
        {
            const auto x = 20 + i * (tabWidth + 6);
            const auto width = i == 5 ? w - 20 - x : tabWidth;
            EXPECT_EQ (tabButtons[(size_t) i]->getBounds(), juce::Rectangle<int> (x, 54, width, 28)) << "tab " << i;
        }

        // The page fills the view's width, less the scroll bar when the page is taller.
        auto* page = shownPage (overlay);
        const auto& view = viewport (overlay);
        const auto scrolls = page->getHeight() > view.getHeight();
        // The page is expected 10 px narrower when a vertical scroll bar is needed.
        EXPECT_EQ (page->getWidth(), view.getWidth() - (scrolls ? 10 : 0));
    }

    INSTANTIATE_TEST_SUITE_P (Sizes, HelpOverlayLayout,
                              ::testing::Values (OverlaySize { 940, 880 }, OverlaySize { 613, 574 }, OverlaySize { 1504, 1408 }),
                              [] (const auto& testCase) { return std::to_string (testCase.param.w) + "x" + std::to_string (testCase.param.h); });

    TEST (HelpOverlayNarrow, PagesAreNeverLaidOutNarrowerThan200Pixels)
    {
        HelpOverlay overlay;
        overlay.setSize (230, 600);
        auto& view = viewport (overlay);
        // Guards the premise: at width 230 the view is narrower than the floor being tested.
        ASSERT_LT (view.getMaximumVisibleWidth(), 200);

        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            overlay.showPage (index);
            EXPECT_EQ (shownPage (overlay)->getWidth(), 200) << "page " << index;
        }

        // The rest of the page is reached by scrolling sideways.
        view.setViewPosition (50, 0);
        // Asking for x 50 is clamped to the furthest scroll, 200 minus the visible width.
        EXPECT_EQ (view.getViewPositionX(), 200 - view.getMaximumVisibleWidth());

        // Growing the overlay lays the page out again at the new width.
        overlay.setSize (700, 600);
        // Once the view is wider than the floor, the page follows the view's width again.
        EXPECT_EQ (shownPage (overlay)->getWidth(), view.getMaximumVisibleWidth());
        EXPECT_GT (shownPage (overlay)->getWidth(), 200);
    }
}
