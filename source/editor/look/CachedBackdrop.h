#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A layer of the window that changes only with its size (the backdrop, the
    glowing title, panels and captions), drawn once per size and pixel scale
    into an image and blitted on every later paint.

    The title's blurs cost tens of milliseconds, and every repaint of a
    non-opaque child repaints the canvas under it, so the window draws them
    through this. The painter must cover its whole area: the image is opaque.
    Message thread only. */
class CachedBackdrop
{
public:
    /** Draws the layer over (0, 0, size). */
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<int> area)>;

    explicit CachedBackdrop (Painter painter);

    /** The window's backdrop with the glowing title centred in titleArea. */
    static Painter backdropWithTitle (juce::Rectangle<int> titleArea, float titleHeight);

    /** Draws the layer into area, from the cached image when it was made for
        area's size at g's pixel scale, else after redrawing it. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area);

    /** Forgets the image (the next draw paints afresh). */
    void invalidate() noexcept;

    /** How many times the painter has run. */
    int getRenderCount() const noexcept { return renderCount; }

private:
    Painter painter;
    juce::Image image;
    juce::Point<int> cachedSize;
    float cachedScale = 0.0f;
    int renderCount = 0;

    JUCE_DECLARE_NON_COPYABLE (CachedBackdrop)
};
