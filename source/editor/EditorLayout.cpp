/*
 * Sizes the editor window at a fixed aspect ratio from the main display's usable area, and gives
 * the fixed rectangles of the section captions. windowSizeFor picks the minimum, maximum and
 * starting size from the display, or fallbacks, and from earlier widths. SizeSettling::tick is
 * called repeatedly with the remembered and current widths. It returns a width to put back while
 * the host is more than a little off, and keeps a tick count plus the sizeSettled and
 * trackUserResize flags between calls.
 */
#include "editor/EditorLayout.h"

namespace EditorLayout
{
    namespace
    {
        // Only these shares of the display's user area count as usable height and width.
        constexpr double kUsableHeightShare = 0.92;
        constexpr double kUsableWidthShare = 0.95;
        constexpr int kFallbackHeightWidth = 983;   // no display: a user area about 1000 high
        constexpr int kFallbackWidth = 1520;        // and 1600 wide
        constexpr int kSmallestMinimumWidth = 360;
        constexpr int kSettleTolerance = 2;          // pixels a host may be off without correction
        constexpr int kTicksBeforeSettling = 44;
        constexpr int kTicksBeforeGivingUp = 179;

        // Every bottom-row caption sits at y 820 with height 13, over the same x and width as its
        // control.
        Rect captionAbove (const Rect& control)
        {
            return { control.getX(), 820, control.getWidth(), 13 };
        }
    }

    std::vector<SectionCaption> sectionCaptions()
    {
        return {
            { "Mode", { 32, 126, 160, 13 } },
            { "Key", { 211, 126, 96, 13 } },
            { "Chord count", { 326, 126, 164, 13 } },
            { "Chord quality", { 509, 126, 218, 13 } },
            { "Descriptor", { 746, 126, 160, 13 } },
            { "Loop length", { 32, 184, 222, 13 } },
            { "Matching patterns", { 292, 184, 460, 13 } },
            { {}, { 790, 184, 118, 13 } },
            { "Snap:", { 32, 278, 220, 13 } },
            { "Chord map preview", { 14, 356, 912, 18 } },
            { {}, captionAbove (learnButton) },
            { {}, captionAbove (importButton) },
            { {}, captionAbove (addChordButton) },
            { {}, captionAbove (removeChordButton) },
            { {}, captionAbove (clearChordsButton) },
            { "Saved custom chords", { 606, 820, 320, 13 } },
        };
    }

    int heightForWidth (int width)
    {
        // The height is the width divided by kAspectRatio, rounded to the nearest pixel.
        return juce::roundToInt (width / kAspectRatio);
    }

    WindowSize windowSizeFor (std::optional<Rect> mainDisplayUserArea, int currentWidth, int lastEditorWidth)
    {
        // a is the width the usable height allows at the aspect ratio, b is the usable width, and
        // the smaller wins. With no display, usable is 983: minWidth is max(492, 360) = 492,
        // maxWidth is 1573 and the starting width is 885.
        int a = kFallbackHeightWidth, b = kFallbackWidth;
        if (mainDisplayUserArea.has_value())
        {
            a = juce::roundToInt (mainDisplayUserArea->getHeight() * kUsableHeightShare * kAspectRatio);
            b = juce::roundToInt (mainDisplayUserArea->getWidth() * kUsableWidthShare);
        }
        const auto usable = std::min (a, b);

        WindowSize size;
        size.minWidth = std::max (juce::roundToInt (0.5 * usable), kSmallestMinimumWidth);
        size.minHeight = heightForWidth (size.minWidth);
        size.maxWidth = std::max (juce::roundToInt (1.6 * usable), size.minWidth);
        size.maxHeight = std::max (heightForWidth (size.maxWidth), size.minHeight);

        // The current width is used first, then the last editor width, then 90% of usable. The
        // result is clamped into minWidth..maxWidth.
        auto width = currentWidth;
        if (width <= 0)
            width = lastEditorWidth;
        if (width <= 0)
            width = juce::roundToInt (0.9 * usable);
        width = std::max (std::min (width, size.maxWidth), size.minWidth);

        size.width = width;
        size.height = heightForWidth (width);
        return size;
    }

    std::optional<int> SizeSettling::tick (int rememberedWidth, int currentWidth) noexcept
    {
        // The count before this call decides settling, and the count after it decides giving up.
        const auto oldTicks = settleTicks++;

        // While the host keeps a width more than 2 pixels from the remembered one, the remembered
        // width is returned for reapplying. From the 180th call the size is marked settled without
        // tracking user resizes.
        if (rememberedWidth > 0 && std::abs (currentWidth - rememberedWidth) > kSettleTolerance)
        {
            if (settleTicks > kTicksBeforeGivingUp)
            {
                sizeSettled = true;
                trackUserResize = false;
            }
            return rememberedWidth;
        }

        // Once the width agrees from the 45th call on, the size counts as settled and later
        // resizes are tracked.
        if (oldTicks >= kTicksBeforeSettling)
        {
            sizeSettled = true;
            trackUserResize = true;
        }
        return std::nullopt;
    }
}
