#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The window's look: Montserrat everywhere, dark-blue widgets. Message thread only.
class KorvaniLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaniLookAndFeel();

    //==============================================================================
    // Fonts.

    /** The embedded Montserrat weights, made into typefaces once for the process
        and never destroyed. Linux does not find a typeface made from memory again
        by its family and style name, so every look-up goes through here. */
    struct FontHolder
    {
        FontHolder();

        /** Style name -> typeface, filled by resolveStyle as styles are asked for. */
        std::map<juce::String, juce::Typeface::Ptr> typefaces;

        /** Style name -> the typeface made from that embedded weight's data; a
            weight whose data could not be made into a typeface is missing (its
            styles then come from the platform's font matching). */
        std::map<juce::String, juce::Typeface::Ptr> memoryTypefaces;

        juce::CriticalSection lock;
    };

    /** The six weights the window draws with, lightest first. */
    static const juce::StringArray& embeddedStyles();

    /** The shared holder (made on first use). */
    static FontHolder& fontHolder();

    /** The one entry point for every text the window draws: Montserrat of the
        given weight ("Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black"). */
    static juce::Font montserrat (float height, const juce::String& style);

    /** The typeface for one style of the family (cached for the process). */
    static juce::Typeface::Ptr resolveStyle (const juce::String& style);

    /** Montserrat requests get the embedded weights; the default sans-serif is
        Montserrat Bold. JUCE asks only the default look and feel. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    //==============================================================================
    // Whole-window surfaces.

    /** The window backdrop (gradient under a fading square grid) over an area whose
        top-left corner is the origin. */
    static void drawKorvaniBackground (juce::Graphics& g, juce::Rectangle<int> area);

    /** "KORVANI" centred in area, glowing, fontHeight pixels high. Costs three
        blurs: draw it into a cached layer (CachedBackdrop), not on every paint. */
    static void drawGlowingTitle (juce::Graphics& g, juce::Rectangle<int> area, float fontHeight);

    static constexpr const char* kTitle = "KORVANI";

    //==============================================================================
    // The framework's widgets in the window's style.

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;

    /** The colour a button of colour c is drawn in while pressed or under the mouse. */
    static juce::Colour pressedColour (juce::Colour c) noexcept;
    static juce::Colour hoveredColour (juce::Colour c) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaniLookAndFeel)
};
