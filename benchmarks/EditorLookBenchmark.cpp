// The window's static layer (backdrop and glowing title) on the 940 x 880
// canvas: drawn fresh on every paint, against blitted from the cached image.
#include "editor/look/CachedBackdrop.h"
#include "editor/look/KorvaniLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kCanvasWidth = 940;
    constexpr int kCanvasHeight = 880;
    const juce::Rectangle<int> kHeader { 14, 14, 912, 80 };
    constexpr float kTitleHeight = 50.0f;

    void BM_EditorBackdropAndTitleFresh (benchmark::State& state)
    {
        juce::Image canvas (juce::Image::RGB, kCanvasWidth, kCanvasHeight, true);
        const auto paint = CachedBackdrop::backdropWithTitle (kHeader, kTitleHeight);

        for (auto _ : state)
        {
            juce::Graphics g (canvas);
            paint (g, canvas.getBounds());
        }
    }
    BENCHMARK (BM_EditorBackdropAndTitleFresh)->Unit (benchmark::kMillisecond);

    void BM_EditorTitleFresh (benchmark::State& state)
    {
        juce::Image canvas (juce::Image::RGB, kCanvasWidth, kCanvasHeight, true);

        for (auto _ : state)
        {
            juce::Graphics g (canvas);
            KorvaniLookAndFeel::drawGlowingTitle (g, kHeader, kTitleHeight);
        }
    }
    BENCHMARK (BM_EditorTitleFresh)->Unit (benchmark::kMillisecond);

    // The whole canvas from the cache, at 1x and at a 1.5x scaled window.
    void BM_EditorBackdropAndTitleCached (benchmark::State& state)
    {
        const auto scale = (float) state.range (0) / 100.0f;
        juce::Image canvas (juce::Image::RGB, juce::roundToInt (kCanvasWidth * scale),
                            juce::roundToInt (kCanvasHeight * scale), true);
        CachedBackdrop cache (CachedBackdrop::backdropWithTitle (kHeader, kTitleHeight));

        const auto draw = [&]
        {
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (scale));
            cache.draw (g, { 0, 0, kCanvasWidth, kCanvasHeight });
        };
        draw();   // the first paint makes the image

        for (auto _ : state)
            draw();

        if (cache.getRenderCount() != 1)
            state.SkipWithError ("the cached layer was drawn again");
    }
    BENCHMARK (BM_EditorBackdropAndTitleCached)->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);

    // What a small repaint (a stepper's 20 x 30 after a hover) costs under it.
    void BM_EditorBackdropCachedSmallRegion (benchmark::State& state)
    {
        juce::Image canvas (juce::Image::RGB, kCanvasWidth, kCanvasHeight, true);
        CachedBackdrop cache (CachedBackdrop::backdropWithTitle (kHeader, kTitleHeight));
        {
            juce::Graphics g (canvas);
            cache.draw (g, canvas.getBounds());
        }

        for (auto _ : state)
        {
            juce::Graphics g (canvas);
            g.reduceClipRegion (706, 200, 20, 30);
            cache.draw (g, canvas.getBounds());
        }
    }
    BENCHMARK (BM_EditorBackdropCachedSmallRegion)->Unit (benchmark::kMicrosecond);
}
