#include "editor/EditorTestSupport.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    const juce::String kSample = "KORVANI CHORDS 1234";
}

TEST (KorvaniFonts, EachStyleIsItsOwnEmbeddedWeightAndHeavierWeightsAreWider)
{
    // Lightest first: every step up in weight draws the same text wider.
    float previousWidth = 0.0f;
    juce::String previousStyle;

    for (const auto& style : KorvaniLookAndFeel::embeddedStyles())
    {
        const auto font = KorvaniLookAndFeel::montserrat (20.0f, style);
        const auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr) << style;
        EXPECT_EQ (typeface->getName(), "Montserrat") << style;
        EXPECT_EQ (typeface->getStyle().removeCharacters (" "), style);
        EXPECT_FLOAT_EQ (font.getHeight(), 20.0f) << style;

        const auto width = font.getStringWidthFloat (kSample);
        EXPECT_GT (width, previousWidth) << style << " is not wider than " << previousStyle;
        previousWidth = width;
        previousStyle = style;
    }

    EXPECT_EQ (KorvaniLookAndFeel::embeddedStyles(),
               juce::StringArray ({ "Regular", "Medium", "SemiBold", "Bold", "ExtraBold", "Black" }));
}

TEST (KorvaniFonts, StylesAreLookedUpOnceAndShared)
{
    EXPECT_EQ (KorvaniLookAndFeel::montserrat (11.0f, "ExtraBold").getTypefacePtr(),
               KorvaniLookAndFeel::montserrat (11.0f, "ExtraBold").getTypefacePtr());

    // A weight that is not embedded still gives a usable Montserrat, the same each time.
    const auto first = KorvaniLookAndFeel::resolveStyle ("Thin");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), "Montserrat");
    EXPECT_EQ (KorvaniLookAndFeel::resolveStyle ("Thin"), first);
    EXPECT_EQ (KorvaniLookAndFeel::fontHolder().typefaces.count ("Thin"), 1u);
}

TEST (KorvaniFonts, FontsAskedForByNameOrWithoutATypefaceAreMontserratThroughTheLookAndFeel)
{
    // JUCE cannot find a typeface made from memory by its name on Linux: a
    // plain juce::Font ("Montserrat", "Black", h) falls back to another font
    // unless the look and feel maps it.
    KorvaniLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();

    const struct { juce::Font font; const char* style; } cases[] = {
        { juce::Font ("Montserrat", "Black", 20.0f),          "Black" },
        { juce::Font ("Montserrat", "SemiBold", 13.0f),       "SemiBold" },
        { juce::Font ("Montserrat", 13.0f, juce::Font::bold), "Bold" },
        { juce::Font (15.0f),                                 "Bold" },   // a Label's default font
        { juce::Font(),                                       "Bold" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr(), KorvaniLookAndFeel::resolveStyle (c.style))
            << c.font.getTypefaceName() << " " << c.font.getTypefaceStyle();
        EXPECT_FLOAT_EQ (c.font.getStringWidthFloat (kSample),
                         KorvaniLookAndFeel::montserrat (c.font.getHeight(), c.style).getStringWidthFloat (kSample));
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
