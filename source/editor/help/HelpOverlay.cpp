/*
 * The full-window help component: the constructor builds every page once, wires the tabs, CLOSE,
 * BACK and NEXT to showPage or onClose, and stops button clicks from taking keyboard focus so
 * Escape still reaches keyPressed. showPage is the one place that swaps the viewed page, lays it
 * out for the viewport's width, scrolls to the top and refreshes the tab highlights and BACK/NEXT
 * state. resized places fixed rows for the title, tabs, content and bottom buttons, keeps
 * contentArea for paint's panel, and lays out the current page again while keeping the scroll
 * position. The viewport is handed pages without ownership; they stay owned by pages.
 */
#include "editor/help/HelpOverlay.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    // Width in pixels of the vertical scroll bar; while it shows, it narrows the visible width
    // that layoutCurrentPage lays pages out for.
    constexpr int scrollBarThickness = 10;

    // Lit marks the current page's tab: accent fill with dark text; unlit tabs get a transparent
    // fill and normal text.
    void setLit (juce::TextButton& button, bool lit)
    {
        button.setColour (juce::TextButton::buttonColourId, lit ? KorvaniColours::accent : juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, lit ? KorvaniColours::bgDeep : KorvaniColours::text);
    }
}

HelpOverlay::HelpOverlay()
{
    setWantsKeyboardFocus (true);

    // A vertical bar appears only when needed; there is never a horizontal bar, but sideways
    // scrolling is still allowed for pages kept at minimumPageWidth in a narrower view.
    viewport.setScrollBarsShown (true, false, false, true);
    viewport.setScrollBarThickness (scrollBarThickness);

    // The pages must exist before showPage (0) below indexes them.
    buildPages();

    for (int i = 0; i < pageCount; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (kPageNames[(size_t) i]);
        // Each tab captures its own index, so tab i always shows pages[i].
        tab.onClick = [this, i] { showPage (i); };
    }

    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    // showPage clamps, so these can't leave the range even if called on the first or last page,
    // where they are also disabled.
    backButton.onClick = [this] { showPage (currentPage - 1); };
    nextButton.onClick = [this] { showPage (currentPage + 1); };

    // Clicks leave the keyboard focus with the overlay, so Escape keeps working.
    for (auto* button : { &closeButton, &backButton, &nextButton })
        button->setMouseClickGrabsKeyboardFocus (false);
    for (auto& tab : tabButtons)
        tab.setMouseClickGrabsKeyboardFocus (false);

    for (auto& tab : tabButtons)
        addAndMakeVisible (tab);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (backButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (viewport);

    // Gives the viewport a page and the buttons their state before the overlay is first shown.
    showPage (0);
}

HelpOverlay::~HelpOverlay()
{
    // The viewport was given the page without ownership, so it is only detached here; the vector
    // still deletes the pages.
    viewport.setViewedComponent (nullptr, false);
}

void HelpOverlay::showPage (int index)
{
    // For example, showPage (6) shows page 5 and showPage (-1) shows page 0.
    currentPage = juce::jlimit (0, pageCount - 1, index);

    viewport.setViewedComponent (pages[(size_t) currentPage].get(), false);
    // Layout comes after attaching, because the visible width depends on whether this page makes
    // the scroll bar show.
    layoutCurrentPage();
    // Every page opens at its top, even when revisited.
    viewport.setViewPosition (0, 0);

    for (int i = 0; i < pageCount; ++i)
        setLit (tabButtons[(size_t) i], i == currentPage);

    const auto isLast = currentPage == pageCount - 1;
    backButton.setEnabled (currentPage > 0);
    nextButton.setEnabled (! isLast);
    // On page 0 this reads "NEXT:  PLAY LIVE"; on the last page it is plain "NEXT" and disabled,
    // and the isLast test keeps currentPage + 1 inside kPageNames.
    nextButton.setButtonText (isLast ? juce::String ("NEXT")
                                     : "NEXT:  " + juce::String (kPageNames[(size_t) currentPage + 1]));
    // The page counter drawn by paint depends on currentPage.
    repaint();
}

void HelpOverlay::open()
{
    // Reopens at the first page wherever it was closed.
    showPage (0);
    setVisible (true);
    toFront (true);
    // Without keyboard focus keyPressed would never see Escape.
    grabKeyboardFocus();
}

void HelpOverlay::layoutCurrentPage()
{
    auto& page = *pages[(size_t) currentPage];

    // Whether the scroll bar shows depends on the page's height, which depends on its
    // width: lay out again once if the first layout changed the visible width.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Example: a 600 px view lays the page out at 600; if it is taller than the view, the 10
        // px bar appears, the second pass sees 590 and lays out again. Two passes at most, so a
        // bar that shows and hides can't loop.
        const auto width = juce::jmax (minimumPageWidth, viewport.getMaximumVisibleWidth());
        if (pass > 0 && width == page.getWidth())
            break;
        page.layoutForWidth (width);
    }
}

bool HelpOverlay::keyPressed (const juce::KeyPress& key)
{
    // Only an unmodified Escape is consumed; every other key returns false and is left for other
    // handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (onClose)
        onClose();
    return true;
}

void HelpOverlay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // A 20 px margin at each side and 12 px at top and bottom.
    const juce::Rectangle<int> working (20, 12, w - 40, h - 24);

    // Top row: CLOSE at the right.
    closeButton.setBounds (working.getRight() - 84, working.getY() + 3, 84, 28);

    // The tabs, 6 px apart; the last one takes what is left of the row.
    const auto tabWidth = (working.getWidth() - 30) / pageCount;
    // Example: working width 800 gives tabWidth (800 - 30) / 6 = 128, the 30 being five 6 px gaps;
    // the last tab starts at 690 and gets 130, absorbing the division's remainder.
    for (int i = 0; i < pageCount; ++i)
    {
        const auto x = working.getX() + i * (tabWidth + 6);
        const auto width = i == pageCount - 1 ? working.getRight() - x : tabWidth;
        tabButtons[(size_t) i].setBounds (x, 54, width, 28);
    }

    // Bottom row: BACK at the left, NEXT at the right.
    const auto bottomY = working.getBottom() - 32;
    backButton.setBounds (working.getX(), bottomY, 110, 32);
    nextButton.setBounds (working.getRight() - 230, bottomY, 230, 32);

    // Content runs from 10 px below the tab row (54 + 28) to 10 px above the bottom row; the
    // viewport sits 2 px inside so the panel's border drawn in paint stays visible.
    contentArea = { working.getX(), 92, working.getWidth(), bottomY - 10 - 92 };
    viewport.setBounds (contentArea.reduced (2));

    // layoutCurrentPage resizes the page, so the scroll position is saved first and restored
    // after.
    const auto position = viewport.getViewPosition();
    layoutCurrentPage();
    viewport.setViewPosition (position);
}

void HelpOverlay::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    const auto w = getWidth();
    const auto h = getHeight();

    // The backdrop image is rendered again only when the size or screen scale changes.
    backdrop.draw (g, getLocalBounds());

    g.setColour (accentBright);
    g.setFont (KorvaniLookAndFeel::montserrat (19.0f, "ExtraBold"));
    g.drawText ("HOW KORVANI WORKS", 22, 12, w - 140, 34, juce::Justification::centredLeft, true);

    const auto panelArea = contentArea.toFloat();
    g.setColour (panelStrong);
    g.fillRoundedRectangle (panelArea, 10.0f);
    g.setColour (borderStrong);
    g.drawRoundedRectangle (panelArea, 10.0f, 1.2f);

    g.setColour (muted);
    g.setFont (KorvaniLookAndFeel::montserrat (11.5f, "SemiBold"));
    // The counter sits centred at the bottom, between BACK and NEXT.
    g.drawText ("Page " + juce::String (currentPage + 1) + " of " + juce::String (pageCount),
                w / 2 - 60, h - 44, 120, 32, juce::Justification::centred, false);
}
