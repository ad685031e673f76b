#pragma once

#include "editor/look/KorvaniColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One page of the help overlay: a column of simple blocks, laid out for a width and
// painted on a transparent background. Message thread only.
class HelpPage : public juce::Component
{
public:
    using Drawer = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

    struct Block
    {
        enum class Kind
        {
            heading,
            paragraph,
            bullet,
            step,
            callout,
            diagram
        };

        Kind kind = Kind::paragraph;
        juce::String content; // heading, paragraph or bullet text, or a step's or callout's body
        juce::String title;   // step and callout title, may be empty
        int number = 0;       // step number, or a diagram's fixed height in pixels
        Drawer drawer;        // diagrams only
        juce::Rectangle<int> bounds;
    };

    // The colour of body text: the primary text colour, slightly see-through.
    inline static const juce::Colour kBodyText = KorvaniColours::withAlphaByte (KorvaniColours::text, 0xe0);

    HelpPage();

    HelpPage& heading (const juce::String& text);
    HelpPage& paragraph (const juce::String& text);
    HelpPage& bullet (const juce::String& text);
    HelpPage& step (int number, const juce::String& title, const juce::String& body);
    HelpPage& callout (const juce::String& title, const juce::String& body);
    HelpPage& diagram (int height, Drawer drawer);

    // Places every block for a page `width` pixels wide and sizes the page to hold them.
    void layoutForWidth (int width);

    const std::vector<Block>& getBlocks() const noexcept { return blocks; }

    void paint (juce::Graphics& g) override;

private:
    Block& add (Block::Kind kind);

    std::vector<Block> blocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpPage)
};
