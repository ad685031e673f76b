#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The veil over the window while a MIDI file is dragged over it. It takes no
    clicks; the window shows and hides it from its file-drag handlers. */
class MidiDropOverlay : public juce::Component
{
public:
    MidiDropOverlay();

    static constexpr const char* kTitle = "DROP YOUR MIDI HERE";
    static constexpr const char* kSubtitle = "Korvani finds the chords in it and builds your chord map";

    /** The dashed box, 14 px inside the overlay. */
    juce::Rectangle<float> innerBox() const noexcept;

    void paint (juce::Graphics&) override;
};
