/*
 * Keeps a painter's output in an image at the display's physical resolution and repaints it only
 * when the area's size or the screen scale changes, or after invalidate. draw either renders again
 * or reuses the image, then draws it scaled back to logical size at the area's position.
 * renderCount counts renders.
 */
#include "editor/look/CachedBackdrop.h"

#include "editor/look/KorvaniLookAndFeel.h"

CachedBackdrop::CachedBackdrop (Painter p) : painter (std::move (p))
{
}

// The returned painter captures the title area by value and draws the background first, then the
// title over it.
CachedBackdrop::Painter CachedBackdrop::backdropWithTitle (juce::Rectangle<int> titleArea, float titleHeight)
{
    return [titleArea, titleHeight] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        KorvaniLookAndFeel::drawKorvaniBackground (g, area);
        KorvaniLookAndFeel::drawGlowingTitle (g, titleArea, titleHeight);
    };
}

void CachedBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> area)
{
    // An empty area or a missing painter draws nothing and leaves the cache as it is.
    if (area.isEmpty() || painter == nullptr)
        return;

    // Drawn at the screen's resolution, so a scaled window stays sharp.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (area.getWidth(), area.getHeight());

    // Example: 800 x 600 at scale 2 gives a 1600 x 1200 image, and the transform lets the painter
    // keep drawing in 800 x 600 coordinates.
    if (! image.isValid() || size != cachedSize || scale != cachedScale)
    {
        // The image is not cleared and has no alpha, so the painter has to cover every pixel; jmax
        // keeps tiny sizes at least 1 px.
        image = juce::Image (juce::Image::RGB,
                             juce::jmax (1, juce::roundToInt ((float) size.x * scale)),
                             juce::jmax (1, juce::roundToInt ((float) size.y * scale)),
                             false);
        juce::Graphics imageGraphics (image);
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) image.getWidth() / (float) size.x,
                                                                  (float) image.getHeight() / (float) size.y));
        // The painter always gets an area at the origin; the real position is applied only when
        // the image is drawn.
        painter (imageGraphics, { 0, 0, size.x, size.y });
        cachedSize = size;
        cachedScale = scale;
        ++renderCount;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    // One image pixel per screen pixel: the nearest pixel is exact, and cheap.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The inverse scale maps image pixels back to logical size, then the translation moves the
    // image to the area's origin.
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float) size.x / (float) image.getWidth(),
                                                          (float) size.y / (float) image.getHeight())
                                .translated ((float) area.getX(), (float) area.getY()));
}

void CachedBackdrop::invalidate() noexcept
{
    // An invalid image makes the next draw render again, even at an unchanged size and scale.
    image = {};
}
