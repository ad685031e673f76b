#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small pictures of the help pages. Each draws inside the rectangle it is given
// and shrinks its labels rather than letting them spill out. Message thread only.
namespace HelpDiagrams
{
    // Played notes on the left, the same notes snapped to the chord bands on the right.
    void drawSnapConcept (juce::Graphics& g, juce::Rectangle<float> area);

    // The two ways to use Korvani, as two numbered cards.
    void drawTwoWays (juce::Graphics& g, juce::Rectangle<float> area);

    // Your notes -> Korvani -> what you hear, over the DAW's timeline.
    void drawFlow (juce::Graphics& g, juce::Rectangle<float> area);

    // The chord map dragged onto a muted guide channel above the melody channel.
    void drawGhost (juce::Graphics& g, juce::Rectangle<float> area);

    // Korvani's MIDI output port wired to the instrument's MIDI input port.
    void drawCable (juce::Graphics& g, juce::Rectangle<float> area);

    // A title over a subtitle, centred in the area: the title in the given colour.
    void drawLabelled (juce::Graphics& g, juce::Rectangle<float> area,
                       const juce::String& title, const juce::String& subtitle, juce::Colour colour);
}
