// The two whole-window surfaces: the backdrop (a vertical gradient under a
// square grid that fades out towards the bottom) and the glowing title.
#include "editor/look/KorvaniLookAndFeel.h"

#include "editor/look/KorvaniColours.h"

namespace
{
    // The minor step divides the major one four times, so every fourth minor line (x or y = 0, 96,
    // 192, …) gets a major line drawn over it.
    constexpr float kGridCover = 0.9f;          // the grid covers the top 90 %
    constexpr float kGridFadeStart = 0.55f;     // horizontal lines fade from here to the grid's end
    constexpr float kGridAlpha = 0.55f;
    constexpr int kMinorStep = 24;
    constexpr int kMajorStep = 96;
    constexpr float kMinorThickness = 1.0f;
    constexpr float kMajorThickness = 1.5f;

    // All lines of one pass share a single vertical gradient: full line alpha from the top to
    // kGridFadeStart of the grid's height, then a linear fade to transparent at gridHeight. For
    // gridHeight 360 the lines are solid to y 198 and gone at 360.
    void drawVerticalLines (juce::Graphics& g, juce::Colour colour, int step, float thickness,
                            float width, float gridHeight)
    {
        const auto line = KorvaniColours::withAlphaMultiplied (colour, kGridAlpha);
        // The start and end colours differ only in alpha. The extra stop at kGridFadeStart holds
        // full alpha down to that point.
        juce::ColourGradient fade (line, 0.0f, 0.0f, line.withAlpha ((juce::uint8) 0), 0.0f, gridHeight, false);
        fade.addColour (kGridFadeStart, line);
        g.setGradientFill (fade);

        // Lines start at x 0 and repeat while their left edge is inside the width. A width of zero
        // or less draws none.
        for (int x = 0; (float) x < width; x += step)
            g.fillRect (juce::Rectangle<float> ((float) x, 0.0f, thickness, gridHeight));
    }

    // A gradient would run along each line, so each horizontal line is drawn instead in one flat
    // colour, faded by its own y. This matches the fade the vertical lines get from their
    // gradient.
    void drawHorizontalLines (juce::Graphics& g, juce::Colour colour, int step, float thickness,
                              float width, float gridHeight)
    {
        const auto fadeStart = kGridFadeStart * gridHeight;

        for (int y = 0; (float) y < gridHeight; y += step)
        {
            const auto fy = (float) y;
            // For example, with gridHeight 360 and fadeStart 198, the line at y 264 gets t = 1 -
            // 66/162 ≈ 0.59. Its alpha becomes the colour's alpha × 0.55 × 0.59.
            const auto t = fy <= fadeStart ? 1.0f
                         : fy >= gridHeight ? 0.0f
                         : 1.0f - (fy - fadeStart) / (gridHeight - fadeStart);
            g.setColour (KorvaniColours::withAlphaMultiplied (colour, kGridAlpha * t));
            g.fillRect (juce::Rectangle<float> (0.0f, fy, width, thickness));
        }
    }
}

void KorvaniLookAndFeel::drawKorvaniBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    using namespace KorvaniColours;

    // Restores the caller's origin and fill when the function returns, since both are changed
    // below.
    const juce::Graphics::ScopedSaveState saved (g);
    // Everything below is drawn in coordinates local to area.
    g.setOrigin (area.getPosition());

    const auto width = (float) area.getWidth();
    const auto height = (float) area.getHeight();

    // bgDeep sits at both ends and bg holds from 18 % to 82 %, so the backdrop darkens only in
    // bands at the top and bottom.
    juce::ColourGradient gradient (bgDeep, 0.0f, 0.0f, bgDeep, 0.0f, height, false);
    gradient.addColour (0.18, bg);
    gradient.addColour (0.82, bg);
    g.setGradientFill (gradient);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, height));

    // For a 400 px high area the grid is 360 px high and the bottom 40 px shows only the gradient.
    const auto gridHeight = kGridCover * height;
    drawVerticalLines (g, border, kMinorStep, kMinorThickness, width, gridHeight);
    drawVerticalLines (g, borderStrong, kMajorStep, kMajorThickness, width, gridHeight);

    // An area with no height gets no horizontal lines.
    if (gridHeight > 0.0f)
    {
        drawHorizontalLines (g, border, kMinorStep, kMinorThickness, width, gridHeight);
        drawHorizontalLines (g, borderStrong, kMajorStep, kMajorThickness, width, gridHeight);
    }
}

//==============================================================================
void KorvaniLookAndFeel::drawGlowingTitle (juce::Graphics& g, juce::Rectangle<int> area, float fontHeight)
{
    using namespace KorvaniColours;

    // The title up to its first space glows; the rest is drawn in the accent colour.
    const juce::String title (kTitle);
    // The title "KORVANI" has no space, so the whole word glows and rest is empty.
    const auto space = title.indexOfChar (' ');
    const auto glowing = space < 0 ? title : title.substring (0, space);
    // rest keeps its leading space, so drawing it at w1 leaves the gap between the words.
    const auto rest = space < 0 ? juce::String() : title.substring (space);

    const auto font = montserrat (fontHeight, "Black");
    const auto w1 = font.getStringWidthFloat (glowing);
    const auto w2 = font.getStringWidthFloat (rest);

    // Sizes scale from a 22 px design height. A 44 px title gives scale 2, pad 60 and margin 84.
    const auto scale = fontHeight / 22.0f;
    const auto pad = juce::roundToInt (30.0f * scale);
    const auto margin = pad + 24;
    const auto baselineInImage = margin + juce::roundToInt (0.78f * fontHeight);

    // The glowing run alone, with room around it for the widest blur.
    juce::Image shape (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt (w1) + 2 * margin),
                       juce::jmax (1, juce::roundToInt (1.3f * fontHeight) + 2 * margin),
                       true);
    {
        // Scoped so this Graphics is finished with the image before the image is blurred.
        juce::Graphics shapeGraphics (shape);
        shapeGraphics.setColour (text);
        shapeGraphics.setFont (font);
        shapeGraphics.drawSingleLineText (glowing, margin, baselineInImage);
    }

    const auto centre = area.getPosition() + juce::Point<int> (area.getWidth() / 2, area.getHeight() / 2);
    // x0 centres the glowing run and the rest together. y0 puts the baseline 0.35 font heights
    // below the area's centre.
    const auto x0 = juce::roundToInt ((float) centre.x - 0.5f * (w1 + w2));
    const auto y0 = juce::roundToInt ((float) centre.y + 0.35f * fontHeight);
    // The image's top-left corner, placed so that the text drawn in it lands exactly on (x0, y0).
    const juce::Point<int> underText (x0 - margin, y0 - baselineInImage);

    // The glows run from a tight, bright one to a wide, faint one. The widest radius is pad, which
    // the image's margin (pad + 24) leaves room for.
    const struct { juce::Colour colour; int radius; } glows[] = {
        { withAlphaByte (accentBright, 0x8c), juce::roundToInt (4.0f * scale) },
        { withAlphaByte (accent, 0x73),       juce::roundToInt (14.0f * scale) },
        { withAlphaByte (accent, 0x40),       pad },
    };

    // Each DropShadow blurs the alpha of the shape in the glow's colour. The blurs are drawn in
    // order, so later, wider ones go over earlier ones.
    for (const auto& glow : glows)
        if (glow.radius > 0)   // a title too small to blur gets no glow
            juce::DropShadow (glow.colour, glow.radius, underText).drawForImage (g, shape);

    // The sharp text goes last, over all three glows.
    g.setFont (font);
    g.setColour (text);
    g.drawSingleLineText (glowing, x0, y0);
    g.setColour (accent);
    g.drawSingleLineText (rest, x0 + juce::roundToInt (w1), y0);
}
