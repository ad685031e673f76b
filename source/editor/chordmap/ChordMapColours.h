#pragma once

#include <juce_graphics/juce_graphics.h>

// The chord map's own colours; everything else it draws uses KorvaniColours.
namespace ChordMapColours
{
    inline const juce::Colour panelBg         = juce::Colour::fromString ("ff0f172a"); // panel, key column
    inline const juce::Colour rowBg           = juce::Colour::fromString ("ff141f38"); // grid
    inline const juce::Colour keyBlack        = juce::Colour::fromString ("ff1e293b");
    inline const juce::Colour keyWhite        = juce::Colour::fromString ("ffe8edf5");
    inline const juce::Colour keyRowDivider   { 0x4c000000u };
    inline const juce::Colour octaveLine      { 0x3ce2e8f0u };
    inline const juce::Colour noteNameOnBlack = juce::Colour::fromString ("ffcbd5e1");
    inline const juce::Colour noteNameOnWhite = juce::Colour::fromString ("ff1e293b");
}
