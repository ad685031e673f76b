// What the window costs its host: opening it on a running processor (the
// first window of the process separately), a full paint at its default size
// with the static canvas cached and drawn afresh, and an idle timer tick.
#include "BenchmarkSupport.h"
#include "editor/KorvaniMidiFxEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
    /** Counts what an idle window asks to repaint. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        int invalidations = 0;
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++invalidations; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++invalidations; return false; }
        void releaseResources() override {}
    };

    double millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    void BM_OpenWindowOnARunningProcessor (benchmark::State& state)
    {
        auto processor = BenchmarkSupport::makeProcessor();
        processor->prepareToPlay (48000.0, 512);

        // The process's first window loads the fonts and builds the caches; the
        // benchmark runs this function several times, so it is kept.
        static const double firstWindowMs = [&]
        {
            const auto start = std::chrono::steady_clock::now();
            auto first = std::make_unique<KorvaniMidiFxEditor> (*processor);
            return millisecondsSince (start);
        }();
        state.counters["firstWindowMs"] = firstWindowMs;

        for (auto _ : state)
        {
            auto editor = std::make_unique<KorvaniMidiFxEditor> (*processor);
            benchmark::DoNotOptimize (editor.get());
            state.PauseTiming();
            editor.reset();
            state.ResumeTiming();
        }
    }

    void BM_FullPaintAtDefaultSize (benchmark::State& state)
    {
        auto processor = BenchmarkSupport::makeProcessor();
        KorvaniMidiFxEditor editor (*processor);
        const auto freshCanvas = state.range (0) != 0;
        auto width = editor.getWidth();

        for (auto _ : state)
        {
            if (freshCanvas)
            {
                state.PauseTiming();
                width += (width % 2 == 0) ? 1 : -1; // another size: the canvas is drawn afresh
                editor.setSize (width, EditorLayout::heightForWidth (width));
                state.ResumeTiming();
            }
            auto image = editor.createComponentSnapshot (editor.getLocalBounds());
            benchmark::DoNotOptimize (image.getWidth());
        }
        state.counters["width"] = editor.getWidth();
        state.counters["canvasRenders"] = editor.getStaticCanvasRenderCount();
    }

    void BM_IdleTimerTick (benchmark::State& state)
    {
        auto processor = BenchmarkSupport::makeProcessor();
        KorvaniMidiFxEditor editor (*processor);
        editor.setVisible (true);
        editor.runTimerDuties (juce::Time::getMillisecondCounter());

        auto* counter = new RepaintCounter();
        editor.setCachedComponentImage (counter);
        counter->invalidations = 0; // installing it repaints once
        for (auto _ : state)
            editor.runTimerDuties (juce::Time::getMillisecondCounter());
        state.counters["repaintsPerTick"] = benchmark::Counter ((double) counter->invalidations / (double) state.iterations());
        editor.setCachedComponentImage (nullptr);
    }
}

BENCHMARK (BM_OpenWindowOnARunningProcessor)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FullPaintAtDefaultSize)->Arg (0)->Arg (1)->ArgNames ({ "freshCanvas" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleTimerTick)->Unit (benchmark::kMicrosecond);
