/*
 * Renders the window at 940 and 700 wide to PNG files in a temporary folder for inspection by eye,
 * then checks a few pixels. It checks that MAP is lit in the accent colour, that the first
 * loop-bars button is not, and that the browser panel differs from the backdrop margin. Pixel
 * positions come from EditorLayout rectangles in canvas coordinates, scaled by width / 940.
 */
#include "editor/window/WindowFixture.h"

#include "editor/look/KorvaniColours.h"

namespace
{
    /** Where the window's pictures go, to be looked at by eye. */
    juce::File snapshotFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("korvani-window-snapshots");
        folder.createDirectory();
        return folder;
    }

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFolder().getChildFile (name);
        // Deleted first because a FileOutputStream on an existing file writes from its end.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Compares red, green and blue each within the tolerance and ignores alpha.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    // Hex text without alpha, printed with a failed colour check.
    std::string describe (juce::Colour c) { return c.toDisplayString (false).toStdString(); }
}

using EditorSnapshot = WindowFixture;

TEST_F (EditorSnapshot, LitAndUnlitControlsArePaintedWhereTheyAreScaledTo)
{
    struct Case
    {
        int width;
        const char* name;
    };
    for (const auto& c : { Case { 940, "window-940.png" }, Case { 700, "window-700.png" } })
    {
        SCOPED_TRACE (c.name);
        auto& window = open();
        window.setSize (c.width, EditorLayout::heightForWidth (c.width));
        // A scale of 1.0 makes image pixels match window pixels.
        const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        writePng (image, c.name);

        const auto scale = (float) c.width / 940.0f;
        const auto pixelAt = [&] (juce::Rectangle<int> area, int dx)
        {
            // dx pixels inside the left edge at the vertical centre, scaled: at 700 wide mapButton
            // (14, 19, 64, 20) gives (18, 29) * 0.745, rounded to (13, 22).
            const auto p = juce::Point<float> ((float) area.getX() + (float) dx, (float) area.getCentreY()) * scale;
            return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
        };

        // MAP is lit (snapping on), the 1 BAR button is not: just inside their left edges
        const auto lit = pixelAt (EditorLayout::mapButton, 4);
        EXPECT_TRUE (near (lit, KorvaniColours::accent, 40)) << describe (lit);
        const auto unlit = pixelAt (EditorLayout::loopBarsButtons[0], 4);
        EXPECT_FALSE (near (unlit, KorvaniColours::accent, 40)) << describe (unlit);

        // the browser panel is painted over the backdrop, the margin is not
        const auto panel = pixelAt (EditorLayout::browserPanelArea, 6);
        // Column 2 lies in the margin; 130 is a canvas row, scaled like the rest.
        const auto margin = image.getPixelAt (2, juce::roundToInt (130 * scale));
        EXPECT_NE (panel.getARGB(), margin.getARGB());
        editor.reset();
    }
}
