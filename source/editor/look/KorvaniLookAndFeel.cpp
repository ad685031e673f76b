#include "editor/look/KorvaniLookAndFeel.h"

#include "editor/look/KorvaniColours.h"

KorvaniLookAndFeel::KorvaniLookAndFeel() = default;

juce::Typeface::Ptr KorvaniLookAndFeel::resolveStyle (const juce::String& style)
{
    return juce::Font ("Montserrat", style, 14.0f).getTypefacePtr();
}

juce::Font KorvaniLookAndFeel::montserrat (float height, const juce::String& style)
{
    return juce::Font (resolveStyle (style)).withHeight (height);
}
