/*
 * Builds the save form: a styled name field seeded with the proposed name, and a SAVE button, both
 * routed into trigger. trigger reports a trimmed, non-blank name through onSave only while the
 * opener still exists, then asks the enclosing call-out box to close. launched focuses the field
 * and selects its text once the box is on screen, so typing replaces the proposal.
 */
#include "editor/widgets/SaveChordsPopover.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    constexpr int kPadding = 12;
    constexpr int kTitleHeight = 28;
    constexpr int kRowHeight = 32;
    constexpr int kButtonWidth = 72;
    constexpr int kGap = 8;
}

SaveChordsPopover::SaveChordsPopover (const juce::String& proposedName)
{
    using namespace KorvaniColours;

    nameField.setFont (KorvaniLookAndFeel::montserrat (13.0f, "Regular"));
    nameField.setJustification (juce::Justification::centredLeft);
    nameField.setColour (juce::TextEditor::backgroundColourId, withAlphaByte (juce::Colours::white, 0x14));
    nameField.setColour (juce::TextEditor::textColourId, text);
    nameField.setColour (juce::TextEditor::outlineColourId, borderStrong);
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    nameField.setTextToShowWhenEmpty (kPlaceholder, muted);
    // An empty proposal leaves the field blank, so the placeholder shows instead.
    if (proposedName.isNotEmpty())
        nameField.setText (proposedName, false);
    nameField.onReturnKey = [this] { trigger(); };
    addAndMakeVisible (nameField);

    saveButton.onClick = [this] { trigger(); };
    addAndMakeVisible (saveButton);

    setSize (kWidth, kHeight);
}

void SaveChordsPopover::trigger()
{
    const auto name = nameField.getText().trim();
    if (name.isEmpty())
        return;

    // onSave may end up deleting this popover; the safe pointer tells whether dismiss can still be
    // called on it afterwards.
    const SafePointer<SaveChordsPopover> self (this);
    if (onSave != nullptr && mayReport())
        onSave (name);

    if (self != nullptr)
        dismiss();
}

void SaveChordsPopover::launched()
{
    nameField.grabKeyboardFocus();
    nameField.selectAll();
}

void SaveChordsPopover::resized()
{
    auto content = getLocalBounds().reduced (kPadding);
    content.removeFromTop (kTitleHeight);
    // The row is capped at the height that is left, so a popover shorter than its default size
    // gets a thinner row instead of one spilling past the padding.
    auto row = content.removeFromTop (juce::jmin (content.getHeight(), kRowHeight));

    // The button is capped at the row's width, so a narrow popover gives the whole row to SAVE and
    // leaves the field empty-width.
    saveButton.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), kButtonWidth)));
    row.removeFromRight (kGap);
    nameField.setBounds (row);
}

void SaveChordsPopover::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    g.fillAll (bgDeep);
    g.setColour (borderStrong);
    g.drawRect (getLocalBounds(), 1);

    g.setColour (text);
    g.setFont (KorvaniLookAndFeel::montserrat (12.0f, "ExtraBold"));
    g.drawText (kTitle, juce::Rectangle<int> (kPadding, 0, getWidth() - 2 * kPadding, juce::jmin (getHeight(), kTitleHeight)),
                juce::Justification::centredLeft, true);
}
