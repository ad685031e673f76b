/*
 * Implements a two-arrow stepper. layoutFor splits the bounds into a decrement strip, an increment
 * strip and a value strip between them; paint, the hit test and the mouse handlers all recompute
 * that layout from the current size, so it never goes stale after a resize. mouseMove and
 * mouseExit track the hovered arrow and repaint only when it changes, and mouseDown reports -1 or
 * +1 through onStep. The number drawn is whatever the owner last put in value.
 */
#include "editor/widgets/StepperControl.h"

#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    // Share of the stepper's length each arrow takes.
    constexpr float kArrowShareWithoutValue = 0.5f;
    constexpr float kArrowShareVerticalWithValue = 0.30f;
    constexpr float kArrowShareHorizontalWithValue = 0.28f;

    constexpr float kCornerShare = 0.35f;
    constexpr float kHairlineInset = 4.5f;
    constexpr float kValueFontHeight = 11.0f;
}

StepperControl::Layout StepperControl::layoutFor (float w, float h, bool isVertical, bool withValue) noexcept
{
    // Without a value the two arrows split the length in half; with one, each arrow takes under a
    // third, leaving the middle for the number.
    const auto share = ! withValue ? kArrowShareWithoutValue
                     : isVertical ? kArrowShareVerticalWithValue
                                  : kArrowShareHorizontalWithValue;
    Layout result;

    if (isVertical)
    {
        // Example: a vertical 60 px stepper with a value gives s = 18, so the increment is y 0 to
        // 18, the value 18 to 42 and the decrement 42 to 60.
        const auto s = juce::jmin (h * share, h);
        result.decrement = { 0.0f, h - s, w, s };
        result.increment = { 0.0f, 0.0f, w, s };
        result.value = { 0.0f, s, w, juce::jmax (0.0f, h - 2.0f * s) };
    }
    else
    {
        // Horizontal example: width 100 with a value gives s = 28, so the decrement is x 0 to 28,
        // the value 28 to 72 and the increment 72 to 100.
        const auto s = juce::jmin (w * share, w);
        result.decrement = { 0.0f, 0.0f, s, h };
        result.increment = { w - s, 0.0f, s, h };
        result.value = { s, 0.0f, juce::jmax (0.0f, w - 2.0f * s), h };
    }

    return result;
}

StepperControl::Layout StepperControl::layout() const noexcept
{
    return layoutFor ((float) getWidth(), (float) getHeight(), vertical, showsValue);
}

int StepperControl::partAt (const Layout& strips, juce::Point<float> position) noexcept
{
    // Rectangle::contains takes the left and top edges in, the right and bottom out.
    if (strips.decrement.contains (position))
        return -1;
    if (strips.increment.contains (position))
        return 1;
    return 0;
}

void StepperControl::mouseMove (const juce::MouseEvent& event)
{
    // Narrowed to int8 to match the stored hover state; partAt only returns -1, 0 or 1.
    const auto part = (juce::int8) partAt (layout(), event.position);
    if (part != hoverPart)
    {
        hoverPart = part;
        repaint();
    }
}

void StepperControl::mouseExit (const juce::MouseEvent&)
{
    if (hoverPart != 0)
    {
        hoverPart = 0;
        repaint();
    }
}

void StepperControl::mouseDown (const juce::MouseEvent& event)
{
    // One step per press, on the press; the value area between the arrows does nothing.
    const auto step = partAt (layout(), event.position);
    if (step != 0 && onStep != nullptr)
        onStep (step);
}

void StepperControl::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    const auto body = getLocalBounds().toFloat().reduced (0.5f);
    // At 35 % of the shorter side the corner radius stays under half of it, so a thin stepper
    // still gets rounded ends.
    const auto corner = kCornerShare * juce::jmin (body.getWidth(), body.getHeight());
    g.setColour (withAlphaByte (bgDeep, 0xd1));
    g.fillRoundedRectangle (body, corner);
    g.setColour (borderStrong);
    g.drawRoundedRectangle (body, corner, 1.0f);

    const auto strips = layout();

    // Hairlines where the arrows end (one line when they meet in the middle).
    g.setColour (border);
    // Skipped when the body is too narrow to leave any line between the two 4.5 px insets.
    if (vertical && body.getWidth() > 2.0f * kHairlineInset)
    {
        const auto x0 = body.getX() + kHairlineInset;
        const auto x1 = body.getRight() - kHairlineInset;
        g.drawLine (x0, strips.increment.getBottom(), x1, strips.increment.getBottom(), 1.0f);
        // Without a value both strips meet at the same y, so a second line would only redraw the
        // first.
        if (strips.decrement.getY() != strips.increment.getBottom())
            g.drawLine (x0, strips.decrement.getY(), x1, strips.decrement.getY(), 1.0f);
    }
    else if (! vertical && body.getHeight() > 2.0f * kHairlineInset)
    {
        const auto y0 = body.getY() + kHairlineInset;
        const auto y1 = body.getBottom() - kHairlineInset;
        g.drawLine (strips.decrement.getRight(), y0, strips.decrement.getRight(), y1, 1.0f);
        if (strips.increment.getX() != strips.decrement.getRight())
            g.drawLine (strips.increment.getX(), y0, strips.increment.getX(), y1, 1.0f);
    }

    drawArrow (g, strips.decrement, vertical ? ArrowDirection::down : ArrowDirection::left, hoverPart == -1);
    drawArrow (g, strips.increment, vertical ? ArrowDirection::up : ArrowDirection::right, hoverPart == 1);

    if (showsValue)
    {
        g.setColour (text);
        g.setFont (KorvaniLookAndFeel::montserrat (kValueFontHeight, "SemiBold"));
        g.drawText (juce::String (value), strips.value, juce::Justification::centred, false);
    }
}

void StepperControl::drawArrow (juce::Graphics& g, juce::Rectangle<float> box,
                                ArrowDirection direction, bool highlighted) const
{
    // Insets of 30 % and 32 % on each side leave a centred area 40 % as wide and 36 % as tall as
    // the strip for the triangle.
    const auto a = box.reduced (juce::jmax (0.0f, 0.30f * box.getWidth()),
                                juce::jmax (0.0f, 0.32f * box.getHeight()));

    juce::Path triangle;
    switch (direction)
    {
        case ArrowDirection::up:
            triangle.addTriangle (a.getCentreX(), a.getY(), a.getRight(), a.getBottom(), a.getX(), a.getBottom());
            break;
        case ArrowDirection::down:
            triangle.addTriangle (a.getCentreX(), a.getBottom(), a.getX(), a.getY(), a.getRight(), a.getY());
            break;
        case ArrowDirection::left:
            triangle.addTriangle (a.getX(), a.getCentreY(), a.getRight(), a.getY(), a.getRight(), a.getBottom());
            break;
        case ArrowDirection::right:
            triangle.addTriangle (a.getRight(), a.getCentreY(), a.getX(), a.getBottom(), a.getX(), a.getY());
            break;
    }

    g.setColour (highlighted ? KorvaniColours::accentBright : KorvaniColours::text);
    g.fillPath (triangle);
}
