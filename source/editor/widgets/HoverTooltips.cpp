#include "editor/widgets/HoverTooltips.h"

HoverTooltips::HoverTooltips (juce::Component& ownerToWatch)
    : owner (ownerToWatch)
{
    owner.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    owner.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner); // JUCE's default 700 ms delay
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving from one control to the next leaves one child for another: the
    // window goes only when the mouse has left the owner altogether.
    if (! owner.isMouseOver (true))
        window.reset();
}
