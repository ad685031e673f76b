#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look: Montserrat everywhere, dark-blue widgets. Message thread only.
class KorvaniLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaniLookAndFeel();

    // The one entry point for every text the window draws: Montserrat of the
    // given weight ("Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black").
    static juce::Font montserrat (float height, const juce::String& style);

    // The typeface for one style of the family (cached for the process).
    static juce::Typeface::Ptr resolveStyle (const juce::String& style);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaniLookAndFeel)
};
