/*
 * Implements the shared call-out behaviour. launch hands ownership of the popover to an
 * asynchronously shown call-out box, records the opener and listens to it. If the opener is
 * deleted first, componentBeingDeleted marks it gone, which turns mayReport off, and dismisses the
 * box; otherwise the destructor detaches the listener.
 */
#include "editor/widgets/Popover.h"

Popover::Popover() = default;

Popover::~Popover()
{
    stopWatching();
}

juce::CallOutBox& Popover::launch (std::unique_ptr<Popover> popover, juce::Component& target)
{
    jassert (popover != nullptr);
    auto& content = *popover;

    // Inside the window that holds the target (a plug-in window is no desktop of its own).
    auto* parent = target.getTopLevelComponent();
    // A target that is itself the top-level component uses its own bounds; any other target's
    // bounds are converted into the parent's coordinate space.
    const auto area = parent == &target ? target.getLocalBounds()
                                        : parent->getLocalArea (&target, target.getLocalBounds());

    content.opener = &target;
    target.addComponentListener (&content);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (popover), area, parent);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    content.launched();
    return box;
}

void Popover::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

bool Popover::mayReport() const noexcept
{
    return ! openerGone;
}

void Popover::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    opener = nullptr;
    openerGone = true;
    dismiss();
}

void Popover::stopWatching()
{
    if (auto* component = opener.getComponent())
        component->removeComponentListener (this);
    opener = nullptr;
}
