/*
 * Paints each help page and the whole overlay into images, writes them as PNGs to a folder under
 * the system temp directory, and checks pixels. No paint may fall outside the blocks (with 2 px of
 * slack) or into the 24 px side margins at several widths; each block must draw something plus the
 * marks of its kind in the expected colours, and only the current tab may look lit. The fixture
 * creates the folder once per suite and sizes the overlay to 940×880.
 */
#include "editor/help/HelpOverlay.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include "HelpOverlayDriver.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace
{
    using namespace HelpOverlayDriver;
    using Kind = HelpPage::Block::Kind;

    // Snapshots land here, for a person to look at: the overlay as the window shows each
    // page, and each page's whole scrolling column.
    juce::File snapshotFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("korvani-help-pages");
    }

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = snapshotFolder().getChildFile (name);
        // JUCE's FileOutputStream writes at the end of a file that already exists, so the old
        // snapshot is deleted first rather than appended to.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out)) << file.getFullPathName();
    }

    juce::String fileStem (int index)
    {
        // E.g. a page at index 3 whose name is "YOUR CHORDS" gives "4-your-chords".
        return juce::String (index + 1) + "-" + juce::String (HelpOverlay::kPageNames[(size_t) index]).toLowerCase().replaceCharacter (' ', '-');
    }

    // The whole page painted over the content panel's colours.
    juce::Image paintWholePage (HelpPage& page)
    {
        // Cleared to transparent; bgDeep goes under panelStrong so any transparency in the panel
        // colour blends as it does in the window.
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (KorvaniColours::bgDeep);
        g.fillAll (KorvaniColours::panelStrong);
        // Paints the page and its children even though the page is not on screen.
        page.paintEntireComponent (g, false);
        return image;
    }

    bool anyPixelIs (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // Clipped first, so areas grown past the image edges never read outside it.
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;
        return false;
    }

    // The first pixel of `area` that differs from `colour`, if any.
    std::optional<juce::Point<int>> firstPixelNot (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != colour)
                    return juce::Point<int> (x, y);
        return std::nullopt;
    }

    // Text is measured with the font's ascent and descent. A stand-in font that claims no
    // descent draws every descender below the measured lines, so the spill check would
    // only report the font.
    bool fontReportsItsDescent()
    {
        const auto font = KorvaniLookAndFeel::montserrat (13.0f, "Regular");
        if (font.getDescent() > 0.0f)
            return true;

        std::cout << "[ help ] the body font reports no descent: paint outside the blocks is not checked" << std::endl;
        return false;
    }

    class HelpSnapshots : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            snapshotFolder().createDirectory();
            std::cout << "[ help ] page snapshots in " << snapshotFolder().getFullPathName() << std::endl;
        }

        HelpSnapshots() { overlay.setSize (940, 880); }

        HelpOverlay overlay;
    };

    TEST_F (HelpSnapshots, EveryBlockPaintsInsideItsOwnBounds)
    {
        // Decided once, so the note is printed at most once per run.
        const auto checkSpill = fontReportsItsDescent();
        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            const auto pageName = HelpOverlay::kPageNames[(size_t) index];
            overlay.showPage (index);
            auto* page = shownPage (overlay);
            ASSERT_NE (page, nullptr);

            const auto image = paintWholePage (*page);
            writePng (image, "page-" + fileStem (index) + ".png");

            // Nothing may spill into the margins or the gaps between blocks: text that
            // runs past its block would overlap the next one or be cut off by the view.
            // Only the soft edge of a glyph may reach a pixel or two past the font's metrics.
            const auto background = image.getPixelAt (0, 0);
            if (checkSpill)
            {
                // What stays after removing every block grown by 2 px must be pure background.
                juce::RectangleList<int> blank (image.getBounds());
                for (const auto& block : page->getBlocks())
                    blank.subtract (block.bounds.expanded (2));
                for (const auto& area : blank)
                {
                    const auto stray = firstPixelNot (image, area, background);
                    EXPECT_FALSE (stray.has_value()) << pageName << ": paint outside every block at "
                                                     << (stray ? stray->toString() : juce::String()).toStdString();
                }
            }

            for (const auto& block : page->getBlocks())
            {
                const auto& b = block.bounds;
                // A short label for failures: page name and the first 40 characters of the block's
                // title and text.
                const auto where = std::string (pageName) + ": " + (block.title + " " + block.content).substring (0, 40).toStdString();

                // Something is drawn in every block.
                EXPECT_TRUE (firstPixelNot (image, b, background).has_value()) << where;

                switch (block.kind)
                {
                    case Kind::heading:
                        EXPECT_TRUE (anyPixelIs (image, b, KorvaniColours::accentBright)) << where;
                        break;
                    case Kind::bullet:
                        // The bullet's dot is expected 7 px right and 10 px down from the block's
                        // corner.
                        EXPECT_EQ (image.getPixelAt (b.getX() + 7, b.getY() + 10), KorvaniColours::accent) << where;
                        break;
                    case Kind::step:
                        // The number's disc, left of its digit.
                        EXPECT_EQ (image.getPixelAt (b.getX() + 5, b.getY() + 14), KorvaniColours::accent) << where;
                        // The step's title row, 28 px tall and starting 42 px in, must contain
                        // text-coloured pixels.
                        EXPECT_TRUE (anyPixelIs (image, { b.getX() + 42, b.getY(), b.getWidth() - 42, 28 }, KorvaniColours::text)) << where;
                        break;
                    case Kind::callout:
                        // The callout's left bar, probed at mid-height; a title adds orange pixels
                        // in the row 12 px below its top.
                        EXPECT_EQ (image.getPixelAt (b.getX() + 2, b.getCentreY()), KorvaniColours::accentOrange) << where;
                        if (block.title.isNotEmpty())
                        {
                            EXPECT_TRUE (anyPixelIs (image, { b.getX() + 18, b.getY() + 12, b.getWidth() - 30, 20 },
                                                     KorvaniColours::accentOrange)) << where;
                        }
                        break;
                    case Kind::paragraph:
                    case Kind::diagram:
                        break;
                }
            }
        }
    }

    // However narrow the page, the diagrams squeeze into their blocks and the text wraps:
    // nothing reaches the side margins.
    TEST_F (HelpSnapshots, NothingSpillsSidewaysAtAnyWidth)
    {
        // Laid out directly with layoutForWidth, so widths down to minimumPageWidth are tried
        // whatever the overlay's size.
        for (const auto width : { HelpOverlay::minimumPageWidth, 330, 600 })
        {
            for (int index = 0; index < HelpOverlay::pageCount; ++index)
            {
                overlay.showPage (index);
                auto* page = shownPage (overlay);
                ASSERT_NE (page, nullptr);
                page->layoutForWidth (width);

                const auto image = paintWholePage (*page);
                const auto background = image.getPixelAt (0, 0);
                // Strips 24 px wide, just inside the 26 px inset that the layout tests expect for
                // blocks.
                for (const auto& margin : { juce::Rectangle<int> (0, 0, 24, image.getHeight()),
                                            juce::Rectangle<int> (width - 24, 0, 24, image.getHeight()) })
                {
                    const auto stray = firstPixelNot (image, margin, background);
                    EXPECT_FALSE (stray.has_value()) << HelpOverlay::kPageNames[(size_t) index] << " at width " << width
                                                     << ": paint in the margin at "
                                                     << (stray ? stray->toString() : juce::String()).toStdString();
                }

                // Only the narrowest layout is saved, alongside the default-size snapshots.
                if (width == HelpOverlay::minimumPageWidth)
                    writePng (image, "narrow-" + fileStem (index) + ".png");
            }
        }
    }

    TEST_F (HelpSnapshots, TheWindowShowsTheCurrentTabLit)
    {
        // Sum of red, green and blue, 0 to 765.
        const auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };

        for (int index = 0; index < HelpOverlay::pageCount; ++index)
        {
            overlay.showPage (index);
            // Renders the overlay with all its children, as the window would show it.
            const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());
            writePng (image, "overlay-" + fileStem (index) + ".png");

            // Just inside each tab's left edge, clear of its caption.
            const auto tabButtons = tabs (overlay);
            for (int t = 0; t < HelpOverlay::pageCount; ++t)
            {
                // 4 px in and 14 px down, mid-height of a 28 px tab and left of its caption.
                const auto probe = tabButtons[(size_t) t]->getBounds().getTopLeft() + juce::Point<int> (4, 14);
                // Counted lit when brighter than three quarters of the accent's brightness, in
                // integer arithmetic.
                const auto lit = brightness (image.getPixelAt (probe.x, probe.y)) > brightness (KorvaniColours::accent) * 3 / 4;
                EXPECT_EQ (lit, t == index) << "tab " << t << " on page " << index;
            }
        }
    }
}
