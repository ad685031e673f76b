#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** What the window's popovers share: they are shown in a call-out box that
    points at the control that opened them, inside that control's window, and
    they close by asking the enclosing call-out box to dismiss itself.

    A click outside an open popover closes it and goes no further (it never
    reaches the control underneath). When the control that opened a popover
    goes away (the window closes), the popover closes too and reports nothing
    any more: its owner's callbacks never run for a window that is gone.
    Message thread only. */
class Popover : public juce::Component,
                private juce::ComponentListener
{
public:
    Popover();
    ~Popover() override;

    /** Shows popover in a call-out box pointing at target. */
    static juce::CallOutBox& launch (std::unique_ptr<Popover> popover, juce::Component& target);

protected:
    /** Closes the enclosing call-out box, if any (asynchronously, as a posted command). */
    void dismiss();

    /** False once the control the popover was launched from is gone. A popover
        never launched (made on its own) always reports. */
    bool mayReport() const noexcept;

    /** Called once the call-out box is on screen. */
    virtual void launched() {}

private:
    void componentBeingDeleted (juce::Component&) override;
    void stopWatching();

    juce::Component::SafePointer<juce::Component> opener;
    bool openerGone = false;

    JUCE_DECLARE_NON_COPYABLE (Popover)
};
