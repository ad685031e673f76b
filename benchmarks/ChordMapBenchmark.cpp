// The chord map's cost on the message thread: a full paint at the window's
// default size (912 x 430) and at twice that scale, with the default pattern
// playing its first chord and one of its tones sounding; and a timer tick
// when nothing it shows has changed ("repaints" counts the ticks that asked
// for a repaint, which should be none).
#include "BenchmarkSupport.h"
#include "editor/chordmap/PianoRollDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kWidth = 912;
    constexpr int kHeight = 430;

    /** A processor whose first chord plays with a tone sounding, and its map. */
    struct PlayingMap
    {
        PlayingMap()
        {
            processor->setPlayHead (&playHead);
            processor->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor->processBlock (buffer, midi);
            map.setBounds (0, 0, kWidth, kHeight);
        }

        ~PlayingMap() { processor->setPlayHead (nullptr); }

        BenchmarkSupport::RunningPlayHead playHead;
        std::unique_ptr<KorvaniMidiFxProcessor> processor = BenchmarkSupport::makeProcessor();
        PianoRollDisplay map { *processor };
    };

    void paintAtScale (benchmark::State& state, float scale)
    {
        PlayingMap m;
        juce::Image image (juce::Image::ARGB, juce::roundToInt (kWidth * scale), juce::roundToInt (kHeight * scale), true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            m.map.paint (g);
        }
        benchmark::DoNotOptimize (image.getPixelAt (100, 100));
    }

    void BM_ChordMapFullPaintDefaultSize (benchmark::State& state) { paintAtScale (state, 1.0f); }
    void BM_ChordMapFullPaintTwiceTheScale (benchmark::State& state) { paintAtScale (state, 2.0f); }

    void BM_ChordMapIdleTick (benchmark::State& state)
    {
        PlayingMap m;
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);
        {
            juce::Graphics g (image);
            m.map.paint (g);
        }

        int64_t repaints = 0;
        for (auto _ : state)
        {
            const auto area = m.map.areaToRefresh();
            repaints += area.isEmpty() ? 0 : 1;
            benchmark::DoNotOptimize (area);
        }
        state.counters["repaints"] = (double) repaints;
    }
}

BENCHMARK (BM_ChordMapFullPaintDefaultSize)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordMapFullPaintTwiceTheScale)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordMapIdleTick)->Unit (benchmark::kMicrosecond);
