/*
 * Builds and draws one help page as a vertical column of blocks. The adders append blocks in call
 * order and return the page so calls can be chained. layoutForWidth must run before paint: it
 * gives each block its bounds from blockHeight and sizes the page to the last block plus a bottom
 * margin. blockHeight and paint use the same insets and sizes, so text is measured at the width it
 * is drawn at; changing one without the other clips text or leaves gaps. Diagram blocks take a
 * fixed height from number and draw through their drawer.
 */
#include "editor/help/HelpPage.h"

#include "editor/help/HelpMarkup.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

namespace
{
    // Left inset of every block; doubled, it is the total side margin, so blocks are width - 52
    // wide.
    constexpr int blockX = 26;
    constexpr int sideMargins = 2 * blockX;
    constexpr int firstBlockY = 20;
    constexpr int gapAfterBlock = 12;
    constexpr int gapAfterHeading = 4;
    constexpr int gapBeforeHeading = 12;
    constexpr int bottomMargin = 28;
    constexpr int headingHeight = 24;

    // Where a block's text sits inside the block, as insets of its width.
    constexpr int bulletTextIndent = 22;
    constexpr int stepTextIndent = 42;
    constexpr int stepTitleHeight = 28;
    constexpr int stepBodyTop = 26;
    constexpr int calloutInsetLeft = 18;
    constexpr int calloutInsetRight = 12;
    constexpr int calloutInsetVertical = 12;
    constexpr int calloutTitleHeight = 20;

    constexpr float bodySize = 13.0f;
    constexpr float calloutBodySize = 12.5f;

    // Height the block needs at this page width, measured against the same text area paint draws
    // into. Example at width 600: a paragraph is measured at 548 px, a bullet at 526, a step's
    // body at 506 plus 30 for the title row above it.
    int blockHeight (const HelpPage::Block& block, int width)
    {
        using Kind = HelpPage::Block::Kind;
        const auto textWidth = width - sideMargins;

        switch (block.kind)
        {
            case Kind::heading:
                return headingHeight;
            case Kind::paragraph:
                return HelpMarkup::measureHeight (block.content, bodySize, (float) textWidth);
            case Kind::bullet:
                return HelpMarkup::measureHeight (block.content, bodySize, (float) (textWidth - bulletTextIndent));
            case Kind::step:
                return HelpMarkup::measureHeight (block.content, bodySize, (float) (textWidth - stepTextIndent))
                       + stepBodyTop + 4;
            case Kind::callout:
            {
                const auto body = HelpMarkup::measureHeight (block.content, calloutBodySize,
                                                             (float) (textWidth - calloutInsetLeft - calloutInsetRight));
                // Twelve pixels above and below the body, plus 20 for a title row only when there
                // is a title, the same condition paint uses to reserve it.
                return body + 2 * calloutInsetVertical + (block.title.isEmpty() ? 0 : calloutTitleHeight);
            }
            case Kind::diagram:
                // A diagram's height is fixed and does not change with the width.
                return block.number;
        }

        // Reached only for a value outside the listed kinds.
        return 0;
    }
}

HelpPage::HelpPage()
{
    // Transparent so the overlay's panel shows through, and mouse events fall through to the
    // components behind it.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

// The returned reference points into the vector and is valid only until the next add, which can
// reallocate it; each adder is done with it before returning.
HelpPage::Block& HelpPage::add (Block::Kind kind)
{
    auto& block = blocks.emplace_back();
    block.kind = kind;
    return block;
}

HelpPage& HelpPage::heading (const juce::String& text)
{
    add (Block::Kind::heading).content = text;
    return *this;
}

HelpPage& HelpPage::paragraph (const juce::String& text)
{
    add (Block::Kind::paragraph).content = text;
    return *this;
}

HelpPage& HelpPage::bullet (const juce::String& text)
{
    add (Block::Kind::bullet).content = text;
    return *this;
}

// The number is shown as given; nothing ties it to the step's position.
HelpPage& HelpPage::step (int number, const juce::String& title, const juce::String& body)
{
    auto& block = add (Block::Kind::step);
    block.number = number;
    block.title = title;
    block.content = body;
    return *this;
}

HelpPage& HelpPage::callout (const juce::String& title, const juce::String& body)
{
    auto& block = add (Block::Kind::callout);
    block.title = title;
    block.content = body;
    return *this;
}

HelpPage& HelpPage::diagram (int height, Drawer drawer)
{
    auto& block = add (Block::Kind::diagram);
    // number doubles as the diagram's height in pixels.
    block.number = height;
    block.drawer = std::move (drawer);
    return *this;
}

void HelpPage::layoutForWidth (int width)
{
    int y = firstBlockY;

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        auto& block = blocks[i];
        const auto isHeading = block.kind == Block::Kind::heading;

        // The extra gap goes only between blocks, not above a first heading. Trace: heading at 20
        // to 44, next y 48; a 40 px paragraph to 88, next y 100; a second heading starts at 112.
        if (isHeading && i > 0)
            y += gapBeforeHeading;

        block.bounds = { blockX, y, width - sideMargins, blockHeight (block, width) };
        y = block.bounds.getBottom() + (isHeading ? gapAfterHeading : gapAfterBlock);
    }

    // y already includes the last block's trailing gap; an empty page comes out 20 + 28 = 48 px
    // high.
    setSize (width, y + bottomMargin);
}

// Uses the bounds from the last layoutForWidth; before any layout every block's bounds are empty.
void HelpPage::paint (juce::Graphics& g)
{
    using namespace KorvaniColours;

    for (const auto& block : blocks)
    {
        const auto x = block.bounds.getX();
        const auto y = block.bounds.getY();
        const auto w = block.bounds.getWidth();
        const auto h = block.bounds.getHeight();

        switch (block.kind)
        {
            case Block::Kind::heading:
                g.setColour (accentBright);
                g.setFont (KorvaniLookAndFeel::montserrat (16.0f, "ExtraBold"));
                // Headings are one line at a fixed 24 px, cut with an ellipsis if too long, and
                // get no markup parsing.
                g.drawText (block.content, block.bounds, juce::Justification::centredLeft, true);
                break;

            case Block::Kind::paragraph:
                HelpMarkup::makeText (block.content, bodySize, kBodyText).draw (g, block.bounds.toFloat());
                break;

            case Block::Kind::bullet:
                g.setColour (accent);
                // A 6 px dot inside the 22 px indent that the text starts after.
                g.fillEllipse ((float) x + 4.0f, (float) y + 7.0f, 6.0f, 6.0f);
                HelpMarkup::makeText (block.content, bodySize, kBodyText)
                    .draw (g, juce::Rectangle<int> (x + bulletTextIndent, y, w - bulletTextIndent, h).toFloat());
                break;

            case Block::Kind::step:
            {
                // The 28 px number disc sits in the indent column, leaving 14 px before the title
                // and body at 42.
                const juce::Rectangle<int> disc (x, y, 28, 28);
                g.setColour (accent);
                g.fillEllipse (disc.toFloat());
                g.setColour (bgDeep);
                g.setFont (KorvaniLookAndFeel::montserrat (14.0f, "ExtraBold"));
                g.drawText (juce::String (block.number), disc, juce::Justification::centred, false);

                g.setColour (text);
                g.setFont (KorvaniLookAndFeel::montserrat (14.5f, "Bold"));
                // The title row is 28 px high while the body starts at 26, so the two overlap by 2
                // px.
                g.drawText (block.title, x + stepTextIndent, y, w - stepTextIndent, stepTitleHeight,
                            juce::Justification::centredLeft, true);

                HelpMarkup::makeText (block.content, bodySize, kBodyText)
                    .draw (g, juce::Rectangle<int> (x + stepTextIndent, y + stepBodyTop,
                                                    w - stepTextIndent, h - stepBodyTop).toFloat());
                break;
            }

            case Block::Kind::callout:
            {
                const auto area = block.bounds.toFloat();
                g.setColour (withAlphaByte (accentOrange, 0x17));
                g.fillRoundedRectangle (area, 8.0f);
                g.setColour (withAlphaByte (accentOrange, 0x73));
                g.drawRoundedRectangle (area.reduced (0.6f), 8.0f, 1.2f); // the whole stroke inside the block
                g.setColour (accentOrange);
                // A solid 4 px accent bar down the left edge of the callout.
                g.fillRoundedRectangle ((float) x, (float) y, 4.0f, (float) h, 2.0f);

                juce::Rectangle<int> inner (x + calloutInsetLeft, y + calloutInsetVertical,
                                            w - calloutInsetLeft - calloutInsetRight, h - 2 * calloutInsetVertical);
                if (block.title.isNotEmpty())
                {
                    // jmin keeps the title row inside inner if the block is shorter than its
                    // measured height.
                    const auto titleArea = inner.removeFromTop (juce::jmin (calloutTitleHeight, inner.getHeight()));
                    g.setColour (accentOrange);
                    g.setFont (KorvaniLookAndFeel::montserrat (11.5f, "ExtraBold"));
                    g.drawText (block.title, titleArea, juce::Justification::centredLeft, true);
                }

                HelpMarkup::makeText (block.content, calloutBodySize, kBodyText).draw (g, inner.toFloat());
                break;
            }

            case Block::Kind::diagram:
                // A diagram without a drawer leaves only blank space of its height.
                if (block.drawer)
                    block.drawer (g, block.bounds.toFloat());
                break;
        }
    }
}
