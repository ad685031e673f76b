#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A pair of arrows that steps a value by one: up/down or left/right, with the
    value shown between them when asked. It only reports steps; the owner keeps
    the value and sets `value` to what it shows. */
class StepperControl : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    /** Called with -1 or +1 on a press on an arrow. */
    std::function<void (int)> onStep;
    bool vertical = true;      // up/down arrows, else left/right
    bool showsValue = false;   // `value` is drawn between the arrows
    int value = 0;

    enum class ArrowDirection { left, right, up, down };

    /** Where the arrows and the value sit in a stepper of a given size. */
    struct Layout
    {
        juce::Rectangle<float> decrement;   // bottom or left strip
        juce::Rectangle<float> increment;   // top or right strip
        juce::Rectangle<float> value;       // between them (empty without a value)
    };

    static Layout layoutFor (float width, float height, bool vertical, bool showsValue) noexcept;
    Layout layout() const noexcept;

    /** -1 on the decrementing arrow (tested first), +1 on the incrementing one, else 0. */
    static int partAt (const Layout& layout, juce::Point<float> position) noexcept;

    /** The arrow under the mouse: -1, +1 or 0. */
    int getHoverPart() const noexcept { return hoverPart; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** A filled triangle pointing in direction, inside box less 30 % of its width
        at the sides and 32 % of its height at the top and bottom. */
    void drawArrow (juce::Graphics& g, juce::Rectangle<float> box, ArrowDirection direction, bool highlighted) const;

private:
    juce::int8 hoverPart = 0;
};
