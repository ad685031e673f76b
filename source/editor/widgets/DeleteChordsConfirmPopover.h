#pragma once

#include "editor/widgets/Popover.h"

#include <functional>

/** Asks before a saved chord set is deleted: the question and DELETE. */
class DeleteChordsConfirmPopover : public Popover
{
public:
    explicit DeleteChordsConfirmPopover (const juce::String& setName);

    /** Called when DELETE is clicked. */
    std::function<void()> onConfirm;

    static constexpr int kWidth = 260;
    static constexpr int kHeight = 92;

    /** "Delete "<name>"? This can't be undone." */
    static juce::String questionFor (const juce::String& setName);

    juce::Label& getQuestion() noexcept { return question; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void confirm();

    juce::Label question;
    juce::TextButton deleteButton { "DELETE" };
};
