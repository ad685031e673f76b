#pragma once

#include "editor/widgets/Popover.h"

#include <functional>

/** Names the custom chord set and saves it: a name field and SAVE. A blank
    name keeps the popover open; a name is reported through onSave and closes it. */
class SaveChordsPopover : public Popover
{
public:
    explicit SaveChordsPopover (const juce::String& proposedName);

    /** Called with the trimmed name. */
    std::function<void (const juce::String&)> onSave;

    static constexpr int kWidth = 280;
    static constexpr int kHeight = 92;
    static constexpr const char* kTitle = "SAVE THIS PROGRESSION";
    static constexpr const char* kPlaceholder = "Name this progression...";

    /** Return in the field and SAVE: saves under the field's trimmed text, unless it is blank. */
    void trigger();

    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void launched() override;

    juce::TextEditor nameField;
    juce::TextButton saveButton { "SAVE" };
};
