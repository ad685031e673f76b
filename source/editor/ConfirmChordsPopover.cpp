/*
 * Shows a question with a single action button. A click calls onConfirm when it is set and
 * mayReport() agrees, then dismisses the popover if it still exists. The layout puts the button at
 * the bottom right and the question above it. Painting fills a deep background and draws a 1-pixel
 * border.
 */
#include "editor/ConfirmChordsPopover.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    constexpr int kPadding = 12;
    constexpr int kButtonWidth = 100;
    constexpr int kButtonHeight = 32;
    constexpr int kGap = 8;
    const juce::Colour kActionColour { 0xffe04040u };
}

ConfirmChordsPopover::ConfirmChordsPopover (const juce::String& questionText, const juce::String& actionCaption)
{
    question.setText (questionText, juce::dontSendNotification);
    question.setColour (juce::Label::textColourId, KorvaniColours::text);
    question.setFont (KorvaniLookAndFeel::montserrat (13.0f, "SemiBold"));
    question.setJustificationType (juce::Justification::topLeft);
    // A long question may be squeezed to 70% of its width before the label truncates it.
    question.setMinimumHorizontalScale (0.7f);
    addAndMakeVisible (question);

    actionButton.setButtonText (actionCaption);
    actionButton.setColour (juce::TextButton::buttonColourId, kActionColour);
    actionButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    actionButton.onClick = [this] { confirm(); };
    addAndMakeVisible (actionButton);

    setSize (kWidth, kHeight);
}

void ConfirmChordsPopover::confirm()
{
    // onConfirm may delete this popover, so dismiss() runs only while the SafePointer still sees
    // it.
    const SafePointer<ConfirmChordsPopover> self (this);
    if (onConfirm != nullptr && mayReport())
        onConfirm();

    if (self != nullptr)
        dismiss();
}

void ConfirmChordsPopover::resized()
{
    // Worked layout: with 12 px of padding, the button takes the bottom-right 100 × 32 px, an 8 px
    // gap sits above it, and the question gets the rest.
    auto content = getLocalBounds().reduced (kPadding);
    actionButton.setBounds (content.removeFromBottom (kButtonHeight).removeFromRight (kButtonWidth));
    content.removeFromBottom (kGap);
    question.setBounds (content);
}

void ConfirmChordsPopover::paint (juce::Graphics& g)
{
    g.fillAll (KorvaniColours::bgDeep);
    g.setColour (KorvaniColours::borderStrong);
    g.drawRect (getLocalBounds(), 1);
}
