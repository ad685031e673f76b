/*
 * Checks three drawing pieces: the backdrop's gradient and grid, the glowing title, and the cache
 * that renders a paint function into a layer and then copies that layer. Helpers render the
 * background into a black-cleared RGB image. They also score a pixel's brightness as its channel
 * sum, find the bounds of pixels in the text colour, and measure the largest channel difference
 * between two images. Tests sample single pixels at known grid and gradient positions, or compare
 * against a reference gradient drawn directly. Cache tests count how often the wrapped paint
 * function actually runs.
 */
#include "editor/EditorTestSupport.h"
#include "editor/look/CachedBackdrop.h"
#include "editor/look/KorvaniColours.h"
#include "editor/look/KorvaniLookAndFeel.h"

using namespace EditorTests;

namespace
{
    // The canvas the backdrop and cache tests draw on; the grid covers 90 % of its height, 0.9 ×
    // 880 = 792 px.
    constexpr int kCanvasWidth = 940;
    constexpr int kCanvasHeight = 880;
    // The header centre is (14 + 912 / 2, 14 + 80 / 2) = (470, 54), which the title test checks
    // against.
    const juce::Rectangle<int> kHeader { 14, 14, 912, 80 };
    constexpr float kTitleHeight = 50.0f;

    // Clearing the image first means any pixel the background leaves unpainted reads as black
    // rather than garbage.
    juce::Image backdrop (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        KorvaniLookAndFeel::drawKorvaniBackground (g, image.getBounds());
        return image;
    }

    // A sum from 0 to 765; only differences between two sums are compared, so no perceptual
    // weighting is needed.
    int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    // The bounds of the pixels drawn in the title's text colour.
    juce::Rectangle<int> textPixels (const juce::Image& image)
    {
        // Starts empty so the first match seeds the bounds, and every later match is unioned in;
        // with no pixel within 6 of the text colour the result stays empty.
        juce::Rectangle<int> bounds;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (near (image.getPixelAt (x, y), KorvaniColours::text, 6))
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    // Reads b at every coordinate of a, so b must be at least as large as a.
    int largestChannelDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // For each pixel, keeps the worst of the three per-channel absolute differences,
                // so one badly off channel fails the comparison.
                largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()),
                                      std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
            }
        return largest;
    }
}

TEST (Backdrop, GradientRunsDeepToMiddleToDeepUnderAGridThatFadesOut)
{
    using namespace KorvaniColours;
    const auto image = backdrop (kCanvasWidth, kCanvasHeight);
    writeSnapshot (image, "backdrop");

    // Off the grid lines (x = 10): the gradient's stops.
    EXPECT_TRUE (near (image.getPixelAt (10, 440), bg, 1)) << image.getPixelAt (10, 440);
    // With gradient stops at 0.18 × 880 = 158.4 and 0.82 × 880 = 721.6, both y = 300 and y = 440
    // fall on the flat middle band.
    EXPECT_TRUE (near (image.getPixelAt (10, 300), bg, 1)) << image.getPixelAt (10, 300);
    // The last row is the far stop, where the gradient returns to bgDeep.
    EXPECT_TRUE (near (image.getPixelAt (10, 879), bgDeep, 2)) << image.getPixelAt (10, 879);
    // Row 5 lies in the rise from bgDeep at the top, so it must be clearly darker than the flat
    // band.
    EXPECT_GT (brightness (image.getPixelAt (10, 300)), brightness (image.getPixelAt (10, 5)) + 20);

    // The grid covers the top 90 % (792 px): minor lines every 24, major every 96.
    const auto lift = [&image] (int x, int y, int besideX, int besideY)
    {
        // Positive when (x, y) sits on a grid line and the neighbour does not; zero when only the
        // gradient is there.
        return brightness (image.getPixelAt (x, y)) - brightness (image.getPixelAt (besideX, besideY));
    };
    EXPECT_GT (lift (24, 200, 25, 200), 6) << "minor vertical line";
    EXPECT_GT (lift (96, 200, 98, 200), lift (24, 200, 25, 200)) << "major lines are stronger";
    EXPECT_GT (lift (10, 24, 10, 25), 6) << "minor horizontal line";
    // y = 840 is below the 792 px grid, so the vertical line at x = 24 must add nothing at all.
    EXPECT_EQ (lift (24, 840, 25, 840), 0) << "no grid under the top 90 %";
    // 816 = 34 × 24 would be a horizontal line if the grid went on, but below 792 px only the
    // gradient's slope separates the two rows.
    EXPECT_LE (std::abs (lift (10, 816, 10, 817)), 2) << "only the gradient changes";

    // Horizontal lines fade from 55 % of the grid (435.6 px) to its end.
    EXPECT_GT (lift (10, 432, 10, 433), lift (10, 744, 10, 745) + 4);
    // 744 = 31 × 24 is past the fade start, so its line is weaker than at 432 = 18 × 24, yet still
    // drawn.
    EXPECT_GT (lift (10, 744, 10, 745), 0);
}

TEST (Backdrop, AVeryLowBackdropStillGetsItsTopGridLine)
{
    // At 10 px high the grid's 24 px spacing leaves only the top line, at y = 0.
    const auto image = backdrop (100, 10);

    // The gradient alone, for comparison.
    juce::Image gradientOnly (juce::Image::RGB, 100, 10, true);
    {
        juce::Graphics g (gradientOnly);
        // The same stops as the full backdrop, which on a 10 px canvas fall at 1.8 and 8.2 px.
        juce::ColourGradient gradient (KorvaniColours::bgDeep, 0.0f, 0.0f, KorvaniColours::bgDeep, 0.0f, 10.0f, false);
        gradient.addColour (0.18, KorvaniColours::bg);
        gradient.addColour (0.82, KorvaniColours::bg);
        g.setGradientFill (gradient);
        g.fillAll();
    }

    // Row 0 carries the top horizontal line, so it is brighter than the gradient alone.
    EXPECT_GT (brightness (image.getPixelAt (10, 0)), brightness (gradientOnly.getPixelAt (10, 0)) + 6);
    // Row 5 is between horizontal lines, so only the gradient is there.
    EXPECT_LE (std::abs (brightness (image.getPixelAt (10, 5)) - brightness (gradientOnly.getPixelAt (10, 5))), 1);
    // The vertical line at x = 24 still reaches down into such a short backdrop.
    EXPECT_GT (brightness (image.getPixelAt (24, 5)), brightness (image.getPixelAt (25, 5)));
}

TEST (GlowingTitle, IsCentredOnItsAreaWithItsBaselineBelowTheMiddleAndGlows)
{
    const juce::Colour black (0xff000000u);
    // A black canvas makes the blue glow measurable and lets far-away pixels be compared exactly
    // with black.
    juce::Image image (juce::Image::RGB, kCanvasWidth, 120, true);
    {
        juce::Graphics g (image);
        g.fillAll (black);
        KorvaniLookAndFeel::drawGlowingTitle (g, kHeader, kTitleHeight);
    }
    writeSnapshot (image, "title-on-black");

    // Only the letters are in the text colour, so these bounds are the title's ink box.
    const auto text = textPixels (image);
    ASSERT_FALSE (text.isEmpty());
    // Centre of the header: (470, 54); baseline round (54 + 17.5) = 72 (no descenders in the title).
    EXPECT_NEAR (text.getCentreX(), 470, 3) << text.toString();
    // 17.5 is half of the capital height 0.7 × 50 = 35, so the caps sit centred on y = 54.
    EXPECT_NEAR (text.getBottom(), 72, 2) << text.toString();
    EXPECT_NEAR (text.getHeight(), 0.7 * kTitleHeight, 5) << "capital height of Montserrat" << text.toString();
    EXPECT_NEAR (text.getWidth(),
                 KorvaniLookAndFeel::montserrat (kTitleHeight, "Black").getStringWidthFloat ("KORVANI"), 8);

    // The glow: blue light around the letters (above the stem of the K), fading
    // with distance, none far away.
    const auto stem = text.getX() + 3;
    // Samples straight above the K's stem, 3 px and then 8 px above the ink, to see the glow fall
    // off.
    const auto close = image.getPixelAt (stem, text.getY() - 3);
    const auto further = image.getPixelAt (stem, text.getY() - 8);
    EXPECT_GT (close.getBlue(), 40) << close;
    EXPECT_GT (close.getBlue(), close.getRed() + 20) << close;
    EXPECT_GT (close.getBlue(), further.getBlue()) << further;
    // (2, 2) lies outside the header, which starts at 14, so the glow must not reach it.
    EXPECT_EQ (image.getPixelAt (2, 2), black);
    EXPECT_EQ (image.getPixelAt (text.getX() - 60, text.getCentreY()), black);
}

TEST (CachedBackdrop, DrawsOncePerSizeAndScaleAndBlitsWhatAFreshPaintWouldDraw)
{
    // Each scale builds its own cache, so the render count below is per scale.
    for (const auto scale : { 1.0f, 2.0f, 0.75f })
    {
        // Draws into an image of canvas × scale pixels under a scale transform, so the paint
        // function always sees the logical 940 × 880 area.
        const auto paintWith = [scale] (const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& paint)
        {
            juce::Image image (juce::Image::RGB, juce::roundToInt (kCanvasWidth * scale),
                               juce::roundToInt (kCanvasHeight * scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            paint (g, { 0, 0, kCanvasWidth, kCanvasHeight });
            return image;
        };

        // The reference: the same paint function drawn directly, without a cache.
        const auto fresh = paintWith (CachedBackdrop::backdropWithTitle (kHeader, kTitleHeight));

        CachedBackdrop cache (CachedBackdrop::backdropWithTitle (kHeader, kTitleHeight));
        const auto drawCached = [&cache] (juce::Graphics& g, juce::Rectangle<int> area) { cache.draw (g, area); };
        // The first draw fills the cache; its image is thrown away.
        paintWith (drawCached);
        const auto cached = paintWith (drawCached);

        // Two draws at one size and scale must run the paint function only once.
        EXPECT_EQ (cache.getRenderCount(), 1) << "scale " << scale;
        // A tolerance of 2 per channel allows for the layer being copied rather than painted.
        EXPECT_LE (largestChannelDifference (fresh, cached), 2) << "scale " << scale;
        if (scale == 1.0f)
            writeSnapshot (cached, "backdrop-with-title");
    }
}

TEST (CachedBackdrop, RedrawsForANewSizeOrWhenInvalidated)
{
    // Counts every time the cache calls the wrapped paint function.
    int painted = 0;
    CachedBackdrop cache ([&painted] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        ++painted;
        KorvaniLookAndFeel::drawKorvaniBackground (g, area);
    });

    juce::Image image (juce::Image::RGB, 300, 200, true);
    juce::Graphics g (image);

    cache.draw (g, { 0, 0, 200, 100 });
    cache.draw (g, { 50, 50, 200, 100 });   // same size elsewhere: the same layer
    EXPECT_EQ (painted, 1);
    // A new size cannot reuse the 200 × 100 layer, so the function runs again.
    cache.draw (g, { 0, 0, 300, 200 });
    EXPECT_EQ (painted, 2);
    // Invalidation forces a repaint even though the size is unchanged.
    cache.invalidate();
    cache.draw (g, { 0, 0, 300, 200 });
    EXPECT_EQ (painted, 3);
    // An empty area must not trigger any painting.
    cache.draw (g, { 0, 0, 0, 0 });
    EXPECT_EQ (painted, 3) << "nothing to draw";
}
