#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

/** The window's geometry as plain values: the fixed 940 x 880 canvas every
    control is laid out on, the captions painted on it, and the window sizes
    derived from the display. No component is touched here. */
namespace EditorLayout
{
    using Rect = juce::Rectangle<int>;

    constexpr int kCanvasWidth = 940;
    constexpr int kCanvasHeight = 880;
    constexpr double kAspectRatio = 1.0681818181818181; // 940 / 880

    // The painted areas.
    inline const Rect headerArea { 14, 14, 912, 80 };
    inline const Rect browserPanelArea { 14, 110, 912, 136 };
    inline const Rect performancePanelArea { 14, 262, 912, 78 };
    inline const Rect canvasArea { 0, 0, kCanvasWidth, kCanvasHeight };

    // The controls, on the canvas.
    inline const Rect mapButton { 14, 19, 64, 20 };
    inline const Rect pianoButton { 828, 19, 64, 20 };
    inline const Rect helpButton { 900, 18, 22, 22 };
    inline const Rect updateBanner { 14, 95, 320, 14 };
    inline const Rect versionLabel { 606, 95, 320, 14 };
    inline const Rect modeBox { 32, 142, 160, 30 };
    inline const Rect keyBox { 211, 142, 72, 30 };
    inline const Rect keyStepper { 287, 142, 20, 30 };
    inline const std::array<Rect, 4> chordCountButtons { Rect { 326, 142, 38, 30 }, Rect { 368, 142, 38, 30 },
                                                        Rect { 410, 142, 38, 30 }, Rect { 452, 142, 38, 30 } };
    inline const std::array<Rect, 3> qualityButtons { Rect { 509, 142, 70, 30 }, Rect { 583, 142, 70, 30 },
                                                     Rect { 657, 142, 70, 30 } };
    inline const Rect descriptorBox { 746, 142, 160, 30 };
    inline const std::array<Rect, 4> loopBarsButtons { Rect { 32, 200, 52, 30 }, Rect { 88, 200, 52, 30 },
                                                      Rect { 144, 200, 52, 30 }, Rect { 200, 200, 54, 30 } };
    inline const Rect patternBox { 292, 200, 410, 30 };
    inline const Rect patternStepper { 706, 200, 20, 30 };
    inline const Rect favoriteButton { 730, 200, 22, 30 };
    inline const Rect previewButton { 790, 200, 118, 30 };
    inline const std::array<Rect, 3> snapModeButtons { Rect { 32, 294, 70, 30 }, Rect { 106, 294, 70, 30 },
                                                      Rect { 180, 294, 72, 30 } };
    inline const Rect spreadButton { 325, 286, 130, 30 };
    inline const Rect recordButton { 512, 278, 190, 46 };
    inline const Rect takeDragArea { 718, 278, 190, 46 };
    inline const Rect noticeLabel { 204, 356, 722, 18 };
    inline const Rect chordMap { 14, 374, 912, 430 };
    inline const Rect shiftStepper { 886, 547, 30, 84 };
    inline const Rect rotationStepper { 418, 768, 104, 26 };
    inline const Rect learnButton { 14, 836, 84, 30 };
    inline const Rect importButton { 102, 836, 120, 30 };
    inline const Rect addChordButton { 238, 836, 110, 30 };
    inline const Rect removeChordButton { 364, 836, 110, 30 };
    inline const Rect clearChordsButton { 490, 836, 100, 30 };
    inline const Rect savedChordsBox { 606, 836, 174, 30 };
    inline const Rect deleteChordsButton { 784, 836, 36, 30 };
    inline const Rect saveChordsButton { 836, 836, 90, 30 };

    /** A caption painted on the canvas above a group of controls; an empty
        text paints nothing. */
    struct SectionCaption
    {
        juce::String text;
        Rect area;
    };

    /** The canvas's captions in painting order. */
    std::vector<SectionCaption> sectionCaptions();

    //==============================================================================
    /** The window's limits and the size it is given. */
    struct WindowSize
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        int width = 0, height = 0;
    };

    /** Height of the window for a width, keeping the canvas's aspect ratio. */
    int heightForWidth (int width);

    /** The limits from the main display's user area (none: as if it were
        about 1600 x 1000), and the width the window gets: its current width,
        or for a new window (currentWidth 0 or less) the width the last window
        of the instance had, or else 0.9 of the usable width; kept within the limits. */
    WindowSize windowSizeFor (std::optional<Rect> mainDisplayUserArea, int currentWidth, int lastEditorWidth);

    //==============================================================================
    /** Hosts may impose their own size when the window opens; the window
        insists on its width, once per timer tick, until it sticks. */
    struct SizeSettling
    {
        int settleTicks = 0;
        bool sizeSettled = false;
        bool trackUserResize = false;

        void restart() noexcept { settleTicks = 0; sizeSettled = false; }

        /** One timer tick while not settled: the width to set the window to
            again, if the current one is 3 or more pixels off the remembered
            width. Settles from the 45th tick on once the width matches, and
            gives up (and stops remembering user resizes) after 180 ticks. */
        std::optional<int> tick (int rememberedWidth, int currentWidth) noexcept;
    };
}
