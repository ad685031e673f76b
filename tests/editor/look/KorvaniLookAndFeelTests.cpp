/*
 * Checks KorvaniLookAndFeel's overrides. These cover the fonts chosen for text buttons, labels and
 * popup menus, the derived hover and pressed colours, the drawn button and combo box shapes, the
 * palette behind standard widget colour ids, and drawing a caption glyph the typeface lacks. The
 * fixture gives each test a fresh look and feel. Drawings go onto black images, so an expected
 * pixel is the drawn colour composited over black.
 */
#include "editor/EditorTestSupport.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

using namespace EditorTests;

namespace
{
    // A fresh look and feel per test, so colours or fonts a test sets cannot leak into the next
    // one.
    struct LookAndFeelTest : public ::testing::Test
    {
        KorvaniLookAndFeel lookAndFeel;
    };

    const juce::Colour kBlack { 0xff000000u };
}

TEST_F (LookAndFeelTest, TextButtonCaptionsFollowTheButtonsWidthNotItsHeight)
{
    // The expected height is 0.42 × width, capped at 13; the height column does not enter into it.
    const struct { int width, height; float fontHeight; } cases[] = {
        { 20, 30, 8.4f },    // 0.42 x 20
        { 30, 20, 12.6f },
        { 31, 30, 13.0f },   // 13.02, limited to 13
        { 118, 30, 13.0f },
        { 70, 200, 13.0f },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("X");
        button.setSize (c.width, c.height);
        // The button height goes in as the second argument, yet the { 70, 200 } case shows it does
        // not enlarge the font: 0.42 × 70 = 29.4 is still capped at 13.
        const auto font = lookAndFeel.getTextButtonFont (button, c.height);
        EXPECT_NEAR (font.getHeight(), c.fontHeight, 1.0e-4f) << c.width << " x " << c.height;
        // Whatever the size, the caption face is SemiBold.
        EXPECT_EQ (font.getTypefacePtr(), KorvaniLookAndFeel::resolveStyle ("SemiBold"));
    }
}

TEST_F (LookAndFeelTest, LabelsWithTheDefaultFontGetRegularSizedByHeightOthersKeepTheirs)
{
    const auto black = KorvaniLookAndFeel::montserrat (20.0f, "Black");
    // Only a 15 px plain font counts as the Label default; it becomes Regular at 0.55 × height
    // kept within 11 to 13, e.g. 0.55 × 22 = 12.1.
    const struct { int height; juce::Font font; bool keepsFont; float fontHeight; } cases[] = {
        { 30, juce::Font (15.0f), false, 13.0f },   // 16.5 limited to 13
        { 16, juce::Font (15.0f), false, 11.0f },   // 8.8 raised to 11
        { 22, juce::Font (15.0f), false, 12.1f },
        { 30, black,              true,  20.0f },
        { 30, juce::Font (14.0f), true,  14.0f },   // not a Label's default
        { 30, juce::Font (15.0f, juce::Font::bold), true, 15.0f },
    };

    for (const auto& c : cases)
    {
        juce::Label label;
        label.setFont (c.font);
        label.setSize (100, c.height);
        const auto font = lookAndFeel.getLabelFont (label);
        EXPECT_NEAR (font.getHeight(), c.fontHeight, 1.0e-4f) << c.height;
        // A label given any other font must get exactly that font back, height included.
        if (c.keepsFont)
            EXPECT_EQ (font, c.font);
        else
            EXPECT_EQ (font.getTypefacePtr(), KorvaniLookAndFeel::resolveStyle ("Regular"));
    }

    // The one a new Label really has (15 px in this framework version).
    juce::Label fresh;
    fresh.setSize (100, 30);
    // A Label never given a font still counts as having the default.
    EXPECT_EQ (lookAndFeel.getLabelFont (fresh).getTypefacePtr(), KorvaniLookAndFeel::resolveStyle ("Regular"));
}

TEST_F (LookAndFeelTest, PressedButtonsAreDarkerAndHoveredOnesLighterKeepingAlpha)
{
    using namespace KorvaniColours;
    // Pressing divides each channel by 1.15 and hovering shrinks each channel's distance to 255 by
    // 1.12; both keep buttonIdle's alpha of 0xeb.
    const struct { juce::Colour in; bool down; juce::Colour out; } cases[] = {
        // 0x16 / 1.15 = 19.1, 0x30 / 1.15 = 41.7, 0x56 / 1.15 = 74.8, truncated: 19, 41, 74
        { buttonIdle, true,  juce::Colour (0xeb13294au) },
        // 255 - (255 - v) / 1.12 = 46.96, 70.2, 104.1, truncated: 46, 70, 104
        { buttonIdle, false, juce::Colour (0xeb2e4668u) },
        { accent,     true,  juce::Colour (0xff409bdcu) },   // 64, 155, 220
        { accent,     false, juce::Colour (0xff5dbbfdu) },   // 93, 187, 253
    };

    for (const auto& c : cases)
    {
        const auto out = c.down ? KorvaniLookAndFeel::pressedColour (c.in) : KorvaniLookAndFeel::hoveredColour (c.in);
        EXPECT_EQ (out, c.out) << c.in << (c.down ? " pressed" : " hovered");
    }

    // Drawn: a rounded 4 px box filled in the pressed colour, outlined in borderStrong.
    juce::TextButton button ("X");
    button.setSize (60, 20);
    juce::Image image (juce::Image::RGB, 60, 20, true);
    {
        juce::Graphics g (image);
        g.fillAll (kBlack);
        // The last two arguments are highlighted false and down true, so the fill is the pressed
        // colour.
        lookAndFeel.drawButtonBackground (g, button, buttonIdle, false, true);
    }
    writeSnapshot (image, "button-pressed");
    // buttonIdle is partly transparent, so the middle pixel is the pressed colour composited over
    // black.
    EXPECT_TRUE (near (image.getPixelAt (30, 10), over (kBlack, KorvaniLookAndFeel::pressedColour (buttonIdle)), 1));
    EXPECT_EQ (image.getPixelAt (0, 0), kBlack) << "the corner is rounded";
    // The outline straddles the fill's edge: lighter than the fill, in grey (white at 0x47).
    const auto edge = image.getPixelAt (30, 0);
    // Row 0 lies on the outline, which must stand well above the dark fill.
    EXPECT_GT (edge.getRed(), image.getPixelAt (30, 10).getRed() + 40) << edge;
    EXPECT_NEAR (edge.getRed(), edge.getGreen(), 12) << edge;
}

TEST_F (LookAndFeelTest, ComboBoxIsARoundedBoxWithAChevronInItsLastTwentyPixels)
{
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (160, 30);

    juce::Image image (juce::Image::RGB, 160, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (kBlack);
        // The framework's arrow area is passed as x = 130, 30 px wide, but the chevron is drawn
        // only in the last 20 px, x 140 to 160.
        lookAndFeel.drawComboBox (g, 160, 30, false, 130, 0, 30, 30, box);
    }
    writeSnapshot (image, "combo-box");
    box.setLookAndFeel (nullptr);

    // The expected fill is ComboBox::backgroundColourId, 0x14 white, over black.
    const auto fill = over (kBlack, juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    const auto accent = KorvaniColours::accent;

    EXPECT_TRUE (near (image.getPixelAt (80, 15), fill, 1)) << image.getPixelAt (80, 15);
    EXPECT_EQ (image.getPixelAt (0, 0), kBlack) << "the corner is rounded";
    // The left edge at mid-height lies on the outline, much brighter than the fill.
    EXPECT_GT (image.getPixelAt (0, 15).getRed(), fill.getRed() + 40) << "the outline " << image.getPixelAt (0, 15);

    // Chevron (140, 12.5) -> (148, 17.5) -> (156, 12.5), 1.5 px: its tip and arms are
    // accent, the inside of the V and the framework's arrow area left of it are not.
    EXPECT_GT (image.getPixelAt (148, 17).getBlue(), 180) << image.getPixelAt (148, 17);
    // x = 144 and x = 152 lie halfway along the two arms from (140, 12.5) and (156, 12.5) to the
    // tip.
    EXPECT_GT (image.getPixelAt (144, 15).getBlue(), 120) << image.getPixelAt (144, 15);
    EXPECT_GT (image.getPixelAt (152, 15).getBlue(), 120) << image.getPixelAt (152, 15);
    EXPECT_TRUE (near (image.getPixelAt (148, 12), fill, 1)) << image.getPixelAt (148, 12);
    // x = 134 is inside the framework's arrow area but left of the chevron, so only the fill shows
    // there.
    EXPECT_TRUE (near (image.getPixelAt (134, 15), fill, 1)) << image.getPixelAt (134, 15);
    // The alpha is dropped so the chevron is compared with the opaque accent colour.
    EXPECT_TRUE (near (image.getPixelAt (148, 17).withAlpha (1.0f), accent, 40));
}

TEST_F (LookAndFeelTest, WidgetColoursAreThePalettes)
{
    using namespace KorvaniColours;
    const struct { int id; juce::Colour colour; } cases[] = {
        { juce::ResizableWindow::backgroundColourId,        bgDeep },
        { juce::TextButton::buttonColourId,                 buttonIdle },
        { juce::TextButton::buttonOnColourId,               accent },
        { juce::TextButton::textColourOnId,                 bgDeep },
        { juce::TextButton::textColourOffId,                text },
        { juce::ComboBox::backgroundColourId,               juce::Colour (0x14ffffffu) },
        { juce::ComboBox::outlineColourId,                  borderStrong },
        { juce::ComboBox::textColourId,                     text },
        { juce::ComboBox::arrowColourId,                    accent },
        { juce::Label::textColourId,                        text },
        { juce::PopupMenu::backgroundColourId,              bgDeep },
        { juce::PopupMenu::textColourId,                    text },
        { juce::PopupMenu::highlightedBackgroundColourId,   accent },
        { juce::PopupMenu::highlightedTextColourId,         bgDeep },
    };

    // Each id must map to exactly the palette colour; the hex id names any failing entry.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id), c.colour) << std::hex << c.id;

    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr(), KorvaniLookAndFeel::resolveStyle ("Regular"));
    // Popup menus use a fixed 13 px Regular face.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 13.0f);
}

TEST_F (LookAndFeelTest, TheDeleteCrossIsDrawnThoughTheTypefaceHasNoSuchGlyph)
{
    // The delete button's caption is U+2715, which Montserrat lacks: it must
    // still show as a cross in the caption colour, not as an empty box.
    juce::TextButton button (juce::String::charToString ((juce::juce_wchar) 0x2715));
    button.setLookAndFeel (&lookAndFeel);
    // A transparent background leaves only the caption on black, so lit pixels can come from the
    // cross alone.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, KorvaniColours::text);
    button.setSize (36, 30);
    const auto image = paintOver (button, kBlack);
    writeSnapshot (image, "button-delete-cross");
    button.setLookAndFeel (nullptr);

    // Both strokes pass through the centre; the diagonals are lit, the middle of each edge is not.
    EXPECT_GT (image.getPixelAt (18, 15).getBrightness(), 0.6f);
    // (15, 12) and (21, 12) are 3 px up and 3 px to each side of the centre, on the two diagonals.
    EXPECT_GT (image.getPixelAt (15, 12).getBrightness(), 0.4f);
    EXPECT_GT (image.getPixelAt (21, 12).getBrightness(), 0.4f);
    EXPECT_LT (image.getPixelAt (18, 11).getBrightness(), 0.2f) << "a cross, not a box";
    EXPECT_LT (image.getPixelAt (14, 15).getBrightness(), 0.2f) << "a cross, not a box";
}
