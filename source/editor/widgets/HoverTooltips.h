#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Shows the tooltips of a component's children, keeping a tooltip window
    only while the mouse is over the component. A tooltip window (and the
    desktop's mouse watch it starts) asks the display server where the mouse
    is many times a second: for nothing while the user works elsewhere. */
class HoverTooltips : public juce::MouseListener
{
public:
    explicit HoverTooltips (juce::Component& owner);
    ~HoverTooltips() override;

    /** True while a tooltip window watches the mouse. */
    bool isWatching() const noexcept { return window != nullptr; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:

    juce::Component& owner;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};
