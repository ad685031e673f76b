// The framework's standard widgets (text buttons, combo boxes, labels, pop-up
// menus) in the window's style.
#include "editor/look/KorvaniLookAndFeel.h"

#include "editor/look/KorvaniColours.h"

namespace
{
    // Shared by buttons and combo boxes, so their corners and outlines match.
    constexpr float kCornerRadius = 4.0f;
    constexpr float kOutlineThickness = 1.0f;
    constexpr float kMaxButtonFontHeight = 13.0f;
    constexpr float kButtonFontPerWidth = 0.42f;
    constexpr float kMenuFontHeight = 13.0f;
    constexpr float kMinLabelFontHeight = 11.0f;
    constexpr float kMaxLabelFontHeight = 13.0f;
    constexpr float kLabelFontPerHeight = 0.55f;

    // A Label's font until it is given another one.
    const juce::Font& defaultLabelFont()
    {
        // Built once. getLabelFont compares a label's font with it by value to tell whether the
        // label still has its default.
        static const juce::Font font (15.0f);
        return font;
    }

    // The box every control outline is drawn on: half a pixel in, so a 1 px
    // line covers whole pixels.
    juce::Rectangle<float> outlineBox (int width, int height) noexcept
    {
        // For a 100 × 30 control the box runs from 0.5 to 99.5 across. jmax keeps a zero-sized
        // control from giving a negative size.
        return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
    }

    // Applies change to red, green and blue and keeps alpha. Each result is cast to a byte, so
    // change must return 0 to 255.
    template <typename Change>
    juce::Colour withChannels (juce::Colour c, Change change)
    {
        return juce::Colour ((juce::uint8) change (c.getRed()), (juce::uint8) change (c.getGreen()),
                             (juce::uint8) change (c.getBlue()), c.getAlpha());
    }
}

// Colours set here reach every widget drawn with this look and feel. A widget's own setColour
// still wins, as the delete button's red does.
KorvaniLookAndFeel::KorvaniLookAndFeel()
{
    // A font made without a typeface is Montserrat Bold.
    setDefaultSansSerifTypeface (resolveStyle ("Bold"));

    using namespace KorvaniColours;
    setColour (juce::ResizableWindow::backgroundColourId, bgDeep);
    setColour (juce::TextButton::buttonColourId, buttonIdle);
    setColour (juce::TextButton::buttonOnColourId, accent);
    setColour (juce::TextButton::textColourOnId, bgDeep);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::ComboBox::backgroundColourId, withAlphaByte (juce::Colours::white, 0x14));
    setColour (juce::ComboBox::outlineColourId, borderStrong);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::arrowColourId, accent);
    setColour (juce::Label::textColourId, text);
    setColour (juce::PopupMenu::backgroundColourId, bgDeep);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent);
    setColour (juce::PopupMenu::highlightedTextColourId, bgDeep);
}

//==============================================================================
juce::Colour KorvaniLookAndFeel::pressedColour (juce::Colour c) noexcept
{
    // Darkens by dividing each channel by 1.15, truncated: 200 becomes 173.
    return withChannels (c, [] (int v) { return (int) (v * (1.0 / 1.15)); });
}

juce::Colour KorvaniLookAndFeel::hoveredColour (juce::Colour c) noexcept
{
    // Lightens by shrinking each channel's distance to 255 by 1.12: 100 becomes 255 - 155/1.12 ≈
    // 116.
    return withChannels (c, [] (int v) { return (int) (255.0 - (255 - v) / 1.12); });
}

void KorvaniLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A pressed button takes the pressed colour even when it is also under the mouse.
    auto fill = backgroundColour;
    if (shouldDrawButtonAsDown)
        fill = pressedColour (fill);
    else if (shouldDrawButtonAsHighlighted)
        fill = hoveredColour (fill);

    // Fill and outline share one half-pixel box, so the outline sits on the fill's edge.
    const auto box = outlineBox (button.getWidth(), button.getHeight());
    g.setColour (fill);
    g.fillRoundedRectangle (box, kCornerRadius);
    g.setColour (KorvaniColours::borderStrong);
    g.drawRoundedRectangle (box, kCornerRadius, kOutlineThickness);
}

// A 25 px wide button gets 0.42 × 25 = 10.5 px. Any button from about 31 px wide up gets the 13 px
// cap.
juce::Font KorvaniLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // Narrow buttons ("1" to "4") get smaller captions; the height does not count.
    return montserrat (juce::jmin (kButtonFontPerWidth * (float) button.getWidth(), kMaxButtonFontHeight), "SemiBold");
}

void KorvaniLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Montserrat has no multiplication cross (U+2715, the delete button's
    // caption): draw it as two strokes in the caption's colour and size.
    if (button.getButtonText() != juce::String::charToString ((juce::juce_wchar) 0x2715))
    {
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The cross takes the same colour as other captions, following the button's toggle state.
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // Each arm reaches 0.3 caption heights from the centre. A 10.5 px caption gives a cross about
    // 6.3 px across.
    const auto half = 0.3f * getTextButtonFont (button, button.getHeight()).getHeight();
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    juce::Path cross;
    cross.startNewSubPath (centre.translated (-half, -half));
    cross.lineTo (centre.translated (half, half));
    cross.startNewSubPath (centre.translated (-half, half));
    cross.lineTo (centre.translated (half, -half));
    // A disabled button's cross is drawn at half alpha.
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.strokePath (cross, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

juce::Font KorvaniLookAndFeel::getPopupMenuFont()
{
    return montserrat (kMenuFontHeight, "Regular");
}

// The pressed state and the framework's arrow area are ignored. Only size and colours shape the
// box.
void KorvaniLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                       int, int, int, int, juce::ComboBox& box)
{
    const auto outline = outlineBox (width, height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (outline, kCornerRadius);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (outline, kCornerRadius, kOutlineThickness);

    // The chevron sits in the last 20 pixels, whatever the framework's arrow area.
    const auto w = (float) width;
    // The chevron is 16 px wide and 5 px tall, with its point at width - 12. At height 24 it spans
    // y 9.5 to 14.5.
    const auto cy = (float) height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (w - 20.0f, cy - 2.5f);
    chevron.lineTo (w - 12.0f, cy + 2.5f);
    chevron.lineTo (w - 4.0f, cy - 2.5f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font KorvaniLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return montserrat (kMenuFontHeight, "Regular");
}

juce::Font KorvaniLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label given its own font keeps it untouched.
    if (label.getFont() != defaultLabelFont())
        return label.getFont();

    // A 20 px label gets 11 px. A 22 px label gets 12.1 px, and anything from about 24 px up gets
    // the 13 px cap.
    const auto height = juce::jlimit (kMinLabelFontHeight, kMaxLabelFontHeight,
                                      kLabelFontPerHeight * (float) label.getHeight());
    return montserrat (height, "Regular");
}
