/*
 * Checks StepperControl's layout, press handling, hover painting, arrow direction and value text
 * at three sizes. One table gives each size, its orientation, whether it shows a value and the
 * rectangles expected for its decrement strip, increment strip and value area. The layout test
 * compares the static layoutFor with that table. The other tests build a Stepper wrapper from the
 * same rows, send it mouse events made by mouseAt, and read either the steps that onStep records
 * or pixels of the control painted at scale 4. The wrapper installs the look-and-feel on
 * construction and removes it on destruction.
 */
#include "editor/EditorTestSupport.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"
#include "editor/widgets/StepperControl.h"

#include <vector>

using namespace EditorTests;

namespace
{
    using Rect = juce::Rectangle<float>;

    // One row of the size table. The rectangles are in component coordinates, and value is only
    // checked when showsValue is true.
    struct StepperCase
    {
        const char* name;
        int width, height;
        bool vertical, showsValue;
        // The rectangles follow from the size: rotation at 104 wide gives strips of 29.12 (0.28 ×
        // 104) and a value of 45.76 (0.44 × 104), with the increment starting at 104 − 29.12 =
        // 74.88. Shift at 84 tall gives strips of 25.2 (0.3 × 84) and a value of 33.6 (0.4 × 84).
        // Vertical steppers put the increment on top.
        Rect decrement, increment, value;
    };

    // The three steppers of the window.
    const StepperCase kSteppers[] = {
        { "pattern-and-key", 20, 30, true, false,  { 0, 15, 20, 15 },     { 0, 0, 20, 15 },        { 0, 15, 20, 0 } },
        { "rotation",       104, 26, false, true,  { 0, 0, 29.12f, 26 },  { 74.88f, 0, 29.12f, 26 }, { 29.12f, 0, 45.76f, 26 } },
        { "shift",           30, 84, true, true,   { 0, 58.8f, 30, 25.2f }, { 0, 0, 30, 25.2f },   { 0, 25.2f, 30, 33.6f } },
    };

    // Each edge is compared within 1e-3, so float products such as 0.28 × 104 match without exact
    // equality. The case name is streamed into every failure.
    void expectRect (Rect actual, Rect expected, const char* what)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f) << what;
        EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f) << what;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f) << what;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f) << what;
    }

    // Owns a look-and-feel, the control and the list of steps that the control reported.
    // lookAndFeel is declared first, so it is built before the control and destroyed after it.
    struct Stepper
    {
        explicit Stepper (const StepperCase& c)
        {
            stepper.vertical = c.vertical;
            stepper.showsValue = c.showsValue;
            stepper.setSize (c.width, c.height);
            stepper.setLookAndFeel (&lookAndFeel);
            // The lambda captures this and appends every reported step to this wrapper's steps, in
            // press order.
            stepper.onStep = [this] (int step) { steps.push_back (step); };
        }
        // Detaches the look-and-feel so the control keeps no pointer to the member that is about
        // to be destroyed.
        ~Stepper() { stepper.setLookAndFeel (nullptr); }

        KorvaniLookAndFeel lookAndFeel;
        StepperControl stepper;
        std::vector<int> steps;
    };

    // Centre of an arrow strip: inside the drawn triangle.
    juce::Point<int> arrowCentre (Rect strip) { return strip.getCentre().roundToInt(); }
}

TEST (StepperControl, ArrowStripsAndValueAreaAtTheWindowsThreeSizes)
{
    for (const auto& c : kSteppers)
    {
        // Sizes are passed as floats, so the fractional expectations such as 29.12 come straight
        // from layoutFor.
        const auto layout = StepperControl::layoutFor ((float) c.width, (float) c.height, c.vertical, c.showsValue);
        expectRect (layout.decrement, c.decrement, c.name);
        expectRect (layout.increment, c.increment, c.name);
        // A stepper without a value has no value area to check.
        if (c.showsValue)
            expectRect (layout.value, c.value, c.name);
    }
}

TEST (StepperControl, APressStepsOnceByTheArrowUnderItAndNotInTheValueArea)
{
    // Each case gives a table row, a press point and the steps expected. The points sit on either
    // side of a strip edge. For pattern-and-key, y 14.9 is still the upper increment strip and y
    // 15 already belongs to the decrement. For rotation, 29.1 is inside the 29.12-wide decrement,
    // while 29.2 through 74.8 fall on the value and step nothing. For shift, 25.1 is increment,
    // 25.3 and 58.7 are value, and 58.8 is decrement.
    const struct { int stepper; float x, y; std::vector<int> steps; } cases[] = {
        { 0, 10, 0, { 1 } },      { 0, 10, 14.9f, { 1 } },  { 0, 10, 15, { -1 } },  { 0, 19.9f, 29.9f, { -1 } },
        { 1, 0, 13, { -1 } },     { 1, 29.1f, 13, { -1 } }, { 1, 29.2f, 13, {} },   { 1, 74.8f, 13, {} },
        { 1, 74.9f, 13, { 1 } },  { 1, 103.9f, 0, { 1 } },
        { 2, 15, 25.1f, { 1 } },  { 2, 15, 25.3f, {} },     { 2, 15, 58.7f, {} },   { 2, 15, 58.8f, { -1 } },
    };

    for (const auto& c : cases)
    {
        // A fresh wrapper for each case, so steps starts empty and holds only what this one press
        // produced.
        Stepper s (kSteppers[c.stepper]);
        s.stepper.mouseDown (mouseAt (s.stepper, { c.x, c.y }));
        EXPECT_EQ (s.steps, c.steps) << kSteppers[c.stepper].name << " at " << c.x << ", " << c.y;
    }

    Stepper withoutOwner (kSteppers[0]);
    // With onStep empty, the press below must not try to call it.
    withoutOwner.stepper.onStep = nullptr;
    withoutOwner.stepper.mouseDown (mouseAt (withoutOwner.stepper, { 10, 5 }));   // nothing to call: no crash
}

TEST (StepperControl, HoverLightsTheArrowUnderTheMouseUntilItLeaves)
{
    for (const auto& c : kSteppers)
    {
        Stepper s (c);
        const auto strips = s.stepper.layout();
        // An opaque black ground, so the expected colours below are exact composites.
        const auto background = juce::Colour (0xff000000u);
        // The colour the control's body should show: bgDeep at alpha 0xd1 laid over the black
        // ground.
        const auto body = over (background, KorvaniColours::bgDeep.withAlpha ((juce::uint8) 0xd1));

        // Moves the mouse, repaints over the black ground at scale 4, and writes a snapshot only
        // when a name is given.
        const auto paintWithHover = [&] (juce::Point<float> mouse, const juce::String& snapshot)
        {
            s.stepper.mouseMove (mouseAt (s.stepper, mouse));
            const auto image = paintOver (s.stepper, background, 4.0f);
            if (snapshot.isNotEmpty())
                writeSnapshot (image, snapshot);
            return image;
        };
        // Converts a point in component coordinates to the ×4 image.
        const auto pixel = [] (const juce::Image& image, juce::Point<int> p) { return image.getPixelAt (p.x * 4, p.y * 4); };

        // At (−5, −5) the mouse is outside the control, so nothing is hovered and both arrows are
        // drawn in the text colour.
        const auto idle = paintWithHover ({ -5, -5 }, juce::String ("stepper-") + c.name);
        EXPECT_EQ (s.stepper.getHoverPart(), 0);
        EXPECT_TRUE (near (pixel (idle, arrowCentre (strips.increment)), KorvaniColours::text)) << c.name;
        EXPECT_TRUE (near (pixel (idle, arrowCentre (strips.decrement)), KorvaniColours::text)) << c.name;
        // Arrow boxes leave 30 % of a strip free at each side: the body shows there.
        const auto beside = strips.increment.getTopLeft().translated (0.15f * strips.increment.getWidth(),
                                                                      0.5f * strips.increment.getHeight());
        // The sample point lies 15 % across the strip, halfway down, inside the free margin. It
        // must match the body within 3, and the actual pixel is printed on failure.
        EXPECT_TRUE (near (pixel (idle, beside.roundToInt()), body, 3)) << c.name << " " << pixel (idle, beside.roundToInt());

        // Hovering the increment strip's centre sets hover part 1 and lights only that arrow.
        const auto onIncrement = paintWithHover (strips.increment.getCentre(), juce::String ("stepper-") + c.name + "-hover");
        EXPECT_EQ (s.stepper.getHoverPart(), 1);
        EXPECT_TRUE (near (pixel (onIncrement, arrowCentre (strips.increment)), KorvaniColours::accentBright)) << c.name;
        EXPECT_TRUE (near (pixel (onIncrement, arrowCentre (strips.decrement)), KorvaniColours::text)) << c.name;

        // The decrement strip gives part −1. An empty name skips the snapshot.
        const auto onDecrement = paintWithHover (strips.decrement.getCentre(), {});
        EXPECT_EQ (s.stepper.getHoverPart(), -1);
        EXPECT_TRUE (near (pixel (onDecrement, arrowCentre (strips.decrement)), KorvaniColours::accentBright)) << c.name;
        EXPECT_TRUE (near (pixel (onDecrement, arrowCentre (strips.increment)), KorvaniColours::text)) << c.name;

        // Leaving the control clears the hover back to 0.
        s.stepper.mouseExit (mouseAt (s.stepper, { -1, -1 }));
        EXPECT_EQ (s.stepper.getHoverPart(), 0);
    }
}

TEST (StepperControl, ArrowsPointTheWayTheyStep)
{
    // The tip of each triangle is its narrow end: one pixel row (or column) from
    // the tip holds fewer arrow pixels than one from the base.
    for (const auto& c : kSteppers)
    {
        Stepper s (c);
        const auto image = paintOver (s.stepper, juce::Colour (0xff000000u), 4.0f);
        const auto strips = s.stepper.layout();

        for (const auto increment : { true, false })
        {
            // The strip is scaled to image pixels, then inset 30 % on each side horizontally and
            // 32 % on each side vertically to get the arrow's box.
            const auto box = (increment ? strips.increment : strips.decrement) * 4.0f;
            const auto arrow = box.reduced (0.3f * box.getWidth(), 0.32f * box.getHeight()).toNearestInt();
            // For a vertical increment this is true == true. For a horizontal decrement it is
            // false == false. Both draw the tip at the start (top or left).
            const auto pointsUpOrLeft = increment == c.vertical;   // up (vertical increment) or left (horizontal decrement)

            // Counts text-coloured pixels, within a tolerance of 30, along one row (vertical) or
            // one column (horizontal) of the arrow box: two pixels in from its start edge, or
            // three in from its exclusive end edge.
            const auto lineCount = [&] (bool nearStart)
            {
                if (c.vertical)
                {
                    const auto y = nearStart ? arrow.getY() + 2 : arrow.getBottom() - 3;
                    return countNear (image, { arrow.getX(), y, arrow.getWidth(), 1 }, KorvaniColours::text, 30);
                }
                const auto x = nearStart ? arrow.getX() + 2 : arrow.getRight() - 3;
                return countNear (image, { x, arrow.getY(), 1, arrow.getHeight() }, KorvaniColours::text, 30);
            };

            // The tip end must hold fewer arrow pixels than the base end.
            if (pointsUpOrLeft)
                EXPECT_LT (lineCount (true), lineCount (false)) << c.name << (increment ? " increment" : " decrement");
            else
                EXPECT_GT (lineCount (true), lineCount (false)) << c.name << (increment ? " increment" : " decrement");
        }
    }
}

TEST (StepperControl, ShowsItsValueBetweenTheArrows)
{
    for (const auto& c : kSteppers)
    {
        if (! c.showsValue)
            continue;

        Stepper s (c);
        // A negative value, so the text must show a sign as well as a digit.
        s.stepper.value = -3;
        const auto image = paintOver (s.stepper, juce::Colour (0xff000000u), 4.0f);
        writeSnapshot (image, juce::String ("stepper-") + c.name + "-value");

        const auto valueArea = (s.stepper.layout().value * 4.0f).toNearestInt();
        // More than 20 pixels of the scaled value area must be close to the text colour, within a
        // tolerance of 10.
        EXPECT_GT (countNear (image, valueArea, KorvaniColours::text, 10), 20) << c.name;

        s.stepper.value = 0;
        const auto unchangedElsewhere = paintOver (s.stepper, juce::Colour (0xff000000u), 4.0f);
        // After the value changes to 0 and the control is repainted, a pixel two image pixels left
        // of the value area on row 4 must be unchanged, so the value text stays inside its area.
        EXPECT_EQ (unchangedElsewhere.getPixelAt (valueArea.getX() - 2, 4), image.getPixelAt (valueArea.getX() - 2, 4));
    }
}
