#pragma once

#include "editor/help/HelpPage.h"
#include "editor/look/CachedBackdrop.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The paged guide that covers the whole window when the help button is pressed: six
// pages reached by tabs or BACK and NEXT, closed by CLOSE or Escape. The pages are
// built once, with the overlay. Message thread only.
class HelpOverlay : public juce::Component
{
public:
    using Page = HelpPage;

    static constexpr int pageCount = 6;
    static constexpr std::array<const char*, pageCount> kPageNames {
        "START HERE", "PLAY LIVE", "DRAG THE MAP", "YOUR CHORDS", "YOUR INSTRUMENT", "HELP"
    };

    // Pages are never laid out narrower than this; a narrower view scrolls sideways.
    static constexpr int minimumPageWidth = 200;

    HelpOverlay();
    ~HelpOverlay() override;

    // Called by CLOSE and by Escape; the owner hides the overlay.
    std::function<void()> onClose;

    // Shows page `index` (limited to the first and last page), scrolled to its top.
    void showPage (int index);
    int getCurrentPage() const noexcept { return currentPage; }

    // What the help button does: page 1, visible, in front, with keyboard focus so
    // that Escape reaches it.
    void open();

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void buildPages();
    void layoutCurrentPage();

    std::vector<std::unique_ptr<Page>> pages;
    std::array<juce::TextButton, pageCount> tabButtons;
    juce::TextButton closeButton { "CLOSE" }, backButton { "BACK" }, nextButton { "NEXT" };
    juce::Viewport viewport;
    juce::Rectangle<int> contentArea;
    // The window's backdrop under the pages, drawn once per size.
    CachedBackdrop backdrop { KorvaniLookAndFeel::drawKorvaniBackground };
    int currentPage = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
