#pragma once

#include "editor/widgets/Popover.h"

#include <functional>

/** Asks before a click replaces or empties custom chords that no saved set
    holds, or replaces a saved set's file: the question and one action button
    (the same look as the delete confirmation). */
class ConfirmChordsPopover : public Popover
{
public:
    ConfirmChordsPopover (const juce::String& question, const juce::String& actionCaption);

    /** Called when the action button is clicked. */
    std::function<void()> onConfirm;

    static constexpr int kWidth = 280;
    static constexpr int kHeight = 108;

    juce::TextButton& getActionButton() noexcept { return actionButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void confirm();

    juce::Label question;
    juce::TextButton actionButton;
};
