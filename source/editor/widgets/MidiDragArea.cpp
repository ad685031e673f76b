#include "editor/widgets/MidiDragArea.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    constexpr float kCornerRadius = 4.0f;
    constexpr float kCaptionFontHeight = 12.0f;
    constexpr int kCaptionInset = 6;
    constexpr int kCaptionLines = 2;
}

bool MidiDragArea::showsContent() const
{
    return hasContent != nullptr && hasContent();
}

void MidiDragArea::mouseDown (const juce::MouseEvent&)
{
    dragTriedThisPress = false;
}

void MidiDragArea::mouseDrag (const juce::MouseEvent&)
{
    if (dragInProgress || dragTriedThisPress || getFileToDrag == nullptr)
        return;

    dragTriedThisPress = true;

    const auto file = getFileToDrag();
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    // The drag may outlive the strip (the window closes mid-drag), and on Linux
    // it can fail without ever calling back: the flag is set before the call,
    // so a completion that runs at once still clears it, and cleared again
    // when no drag started.
    dragInProgress = true;
    const juce::Component::SafePointer<MidiDragArea> strip (this);
    const auto started = juce::DragAndDropContainer::performExternalDragDropOfFiles (
        juce::StringArray (file.getFullPathName()), false, this,
        [strip]
        {
            if (strip != nullptr)
                strip->dragInProgress = false;
        });

    if (! started)
        dragInProgress = false;
}

void MidiDragArea::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    const auto withTake = showsContent();

    if (withTake)
    {
        g.setColour (withAlphaByte (accent, 0x2e));
        g.fillRoundedRectangle (box, kCornerRadius);
    }
    g.setColour (withTake ? accent : borderStrong);
    g.drawRoundedRectangle (box, kCornerRadius, 1.0f);

    g.setColour (withTake ? text : muted);
    g.setFont (KorvaniLookAndFeel::montserrat (kCaptionFontHeight, "SemiBold"));
    g.drawFittedText (withTake ? kCaptionWithTake : kCaptionWithoutTake,
                      getLocalBounds().reduced (kCaptionInset, 0),
                      juce::Justification::centred, kCaptionLines);
}
