#pragma once

#include "editor/help/HelpOverlay.h"

#include <gtest/gtest.h>

#include <vector>

// Drives a help overlay the way a user would, without a window: clicks land on
// whatever component sits at a point, keys go to the overlay.
namespace HelpOverlayDriver
{
    template <typename ComponentType>
    std::vector<ComponentType*> childrenOfType (juce::Component& parent)
    {
        std::vector<ComponentType*> found;
        for (auto* child : parent.getChildren())
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                found.push_back (typed);
        return found;
    }

    // The overlay's button whose caption is `text`, or nullptr.
    inline juce::TextButton* buttonWithText (juce::Component& overlay, const juce::String& text)
    {
        for (auto* button : childrenOfType<juce::TextButton> (overlay))
            if (button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // The tabs, left to right.
    inline std::vector<juce::TextButton*> tabs (juce::Component& overlay)
    {
        std::vector<juce::TextButton*> found;
        for (const auto* name : HelpOverlay::kPageNames)
            found.push_back (buttonWithText (overlay, name));
        return found;
    }

    // The button at the right of the bottom row (its caption changes from page to page).
    inline juce::TextButton* nextButton (juce::Component& overlay)
    {
        for (auto* button : childrenOfType<juce::TextButton> (overlay))
            if (button->getButtonText().startsWith ("NEXT"))
                return button;
        return nullptr;
    }

    inline juce::Viewport& viewport (juce::Component& overlay)
    {
        const auto viewports = childrenOfType<juce::Viewport> (overlay);
        EXPECT_EQ (viewports.size(), 1u);
        return *viewports.front();
    }

    inline HelpPage* shownPage (juce::Component& overlay)
    {
        return dynamic_cast<HelpPage*> (viewport (overlay).getViewedComponent());
    }

    // A press and release of the left button at `point` of `root`, delivered to the
    // component found there.
    inline void clickAt (juce::Component& root, juce::Point<int> point)
    {
        auto* target = root.getComponentAt (point);
        ASSERT_NE (target, nullptr);

        const auto local = target->getLocalPoint (&root, point).toFloat();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent down (source, local, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     target, target, now, local, now, 1, false);
        const juce::MouseEvent up (source, local, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   target, target, now, local, now, 1, false);
        target->mouseDown (down);
        target->mouseUp (up);
    }

    inline void click (juce::Component& root, juce::Component& child)
    {
        clickAt (root, root.getLocalArea (&child, child.getLocalBounds()).getCentre());
    }
}
