/*
 * Draws the favourite star as a ten-point path, filled orange when isFavorite is set and outlined
 * otherwise. The outline brightens while the mouse is over the button. mouseEnter and mouseExit
 * track hovering and repaint. mouseUp only calls onClick, so the owner must change isFavorite and
 * repaint.
 */
#include "editor/widgets/FavoriteStarButton.h"

#include "editor/look/KorvaniColours.h"

#include <cmath>

namespace
{
    constexpr float kInset = 4.0f;            // both sides together
    constexpr float kInnerShare = 0.42f;      // inner radius per outer horizontal radius
    constexpr float kOutlineThickness = 1.4f;
    constexpr int kPoints = 10;               // outer and inner alternating
}

juce::Path FavoriteStarButton::starPath (float width, float height)
{
    // For a 24 × 24 button the outer radii are 10 and the inner radius is 4.2. Sizes of 4 px or
    // less collapse to a point.
    const auto outerX = juce::jmax (0.0f, (width - kInset) / 2.0f);
    const auto outerY = juce::jmax (0.0f, (height - kInset) / 2.0f);
    // The inner radius follows only the horizontal one, so in a stretched button the inner points
    // stay on a circle.
    const auto inner = kInnerShare * outerX;
    const juce::Point<float> centre (width / 2.0f, height / 2.0f);

    juce::Path star;
    for (int i = 0; i < kPoints; ++i)
    {
        // 36° per point, starting at the top. y is subtracted because screen y grows downwards.
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) kPoints;
        const auto rx = i % 2 == 0 ? outerX : inner;
        const auto ry = i % 2 == 0 ? outerY : inner;
        const juce::Point<float> point (centre.x + rx * std::sin (angle), centre.y - ry * std::cos (angle));

        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();
    return star;
}

void FavoriteStarButton::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void FavoriteStarButton::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void FavoriteStarButton::mouseUp (const juce::MouseEvent&)
{
    // Fires on every mouse-up, without checking that the pointer is still over the star.
    if (onClick != nullptr)
        onClick();
}

void FavoriteStarButton::paint (juce::Graphics& g)
{
    const auto star = starPath ((float) getWidth(), (float) getHeight());

    if (isFavorite)
    {
        g.setColour (KorvaniColours::accentOrange);
        g.fillPath (star);
    }
    else
    {
        g.setColour (mouseOver ? KorvaniColours::text : KorvaniColours::muted);
        g.strokePath (star, juce::PathStrokeType (kOutlineThickness));
    }
}
