/*
 * Builds a 260 × 92 confirmation panel: a question naming the chord set above a red DELETE button
 * in the bottom-right corner. Clicking the button runs confirm, which calls onConfirm when it is
 * set and mayReport allows it. It then dismisses the popover if the popover still exists. resized
 * keeps the button at most 100 × 32 and gives the question the rest of the space above it.
 */
#include "editor/widgets/DeleteChordsConfirmPopover.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    constexpr int kPadding = 12;
    constexpr int kButtonWidth = 100;
    constexpr int kButtonHeight = 32;
    constexpr int kGap = 8;
    constexpr float kMinHorizontalScale = 0.7f;   // squeezed this far before it wraps
    const juce::Colour kDeleteColour { 0xffe04040u };
}

DeleteChordsConfirmPopover::DeleteChordsConfirmPopover (const juce::String& setName)
{
    question.setText (questionFor (setName), juce::dontSendNotification);
    question.setColour (juce::Label::textColourId, KorvaniColours::text);
    question.setFont (KorvaniLookAndFeel::montserrat (13.0f, "SemiBold"));
    question.setJustificationType (juce::Justification::topLeft);
    question.setMinimumHorizontalScale (kMinHorizontalScale);
    addAndMakeVisible (question);

    deleteButton.setColour (juce::TextButton::buttonColourId, kDeleteColour);
    deleteButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    deleteButton.onClick = [this] { confirm(); };
    addAndMakeVisible (deleteButton);

    setSize (kWidth, kHeight);
}

juce::String DeleteChordsConfirmPopover::questionFor (const juce::String& setName)
{
    return "Delete \"" + setName + "\"? This can't be undone.";
}

void DeleteChordsConfirmPopover::confirm()
{
    // onConfirm may delete this popover. The SafePointer turns null if so, and dismiss is then
    // skipped.
    const SafePointer<DeleteChordsConfirmPopover> self (this);
    if (onConfirm != nullptr && mayReport())
        onConfirm();

    if (self != nullptr)
        dismiss();
}

void DeleteChordsConfirmPopover::resized()
{
    // At 260 × 92 the content is 236 × 68 from (12, 12). The button lands at (148, 48), 100 × 32,
    // and the question gets 236 × 28.
    auto content = getLocalBounds().reduced (kPadding);
    const auto buttonWidth = juce::jmin (content.getWidth(), kButtonWidth);
    const auto buttonHeight = juce::jmin (content.getHeight(), kButtonHeight);
    deleteButton.setBounds (content.getRight() - buttonWidth, content.getBottom() - buttonHeight,
                            buttonWidth, buttonHeight);

    // When the content is shorter than the button plus the gap, the gap shrinks first and the
    // question's height stops at zero.
    const auto gap = juce::jmin (kGap, content.getHeight() - buttonHeight);
    question.setBounds (content.withHeight (juce::jmax (0, content.getHeight() - buttonHeight - gap)));
}

void DeleteChordsConfirmPopover::paint (juce::Graphics& g)
{
    g.fillAll (KorvaniColours::bgDeep);
    g.setColour (KorvaniColours::borderStrong);
    g.drawRect (getLocalBounds(), 1);
}
