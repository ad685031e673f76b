#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The strip the recorded take is dragged from into the host, as a MIDI file.

    The owner makes the file on demand (`getFileToDrag`, called once per press
    that starts dragging) and says whether there is a take (`hasContent`,
    asked on every paint, so it must be cheap). A file that does not exist
    (the take is empty, or writing it failed) starts no drag. */
class MidiDragArea : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    std::function<juce::File()> getFileToDrag;
    std::function<bool()> hasContent;

    /** True while an external drag started here runs (the window then refuses
        file drags, so it never receives its own take). */
    bool dragInProgress = false;

    static constexpr const char* kCaptionWithTake = "DRAG TO TRACK";
    static constexpr const char* kCaptionWithoutTake = "RECORD SOMETHING FIRST";

    /** Whether the strip shows a take. */
    bool showsContent() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    // A press tries one drag: a failed one is not retried, and the take file
    // rewritten, on every move of the mouse.
    bool dragTriedThisPress = false;
};
