// processBlock with the built-in piano sounding 16 voices at 48 kHz in
// 512-sample blocks, next to the same loop with the piano switched off.
// "rt_percent" is the wall time per block in percent of the block's real-time budget.
#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    constexpr int kBlockSize = 512;
    constexpr double kSampleRate = 48000.0;
    constexpr int kVoices = 16;
    // 400 blocks of 512 samples at 48 kHz last 204800 / 48000 ≈ 4.27 s of audio.
    constexpr int kBlocksPerChord = 400; // about 4 s; then 16 new notes take the voices over


    // Builds one chord change at sample 0: note-offs for the previous chord, then 16 note-ons
    // spaced a major third apart. Even chord numbers start at 36 (36..96) and odd ones at 38
    // (38..98). Chord 0 sends no note-offs because nothing is sounding yet.
    juce::MidiBuffer chordChange (int chordNumber)
    {
        juce::MidiBuffer midi;
        const auto previousBase = 36 + ((chordNumber + 1) % 2) * 2;
        const auto base = 36 + (chordNumber % 2) * 2;
        for (int i = 0; i < kVoices && chordNumber > 0; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (1, previousBase + i * 4), 0);
        for (int i = 0; i < kVoices; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, base + i * 4, (juce::uint8) 100), 0);
        return midi;
    }

    void runPiano (benchmark::State& state, bool soundOn)
    {
        auto processorOwner = BenchmarkSupport::makeProcessor();
        auto& processor = *processorOwner;
        BenchmarkSupport::RunningPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (kSampleRate, kBlockSize);
        processor.bypassed = true; // the notes sound as played
        processor.internalSound = soundOn;

        juce::AudioBuffer<float> buffer (2, kBlockSize);
        // Both changes are built before timing starts, so the loop only copies a buffer. chords[0]
        // is chord 1, which starts at 38 and silences 36. chords[1] is chord 2, which starts at 36
        // and silences 38.
        const juce::MidiBuffer chords[] = { chordChange (1), chordChange (2) };
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        // The first chord is played before the timed loop, so all 16 voices are already sounding
        // when measurement begins.
        midi = chordChange (0);
        processor.processBlock (buffer, midi);

        int block = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            // Block 400 gives (1 + 1) % 2 = 0, which is chord 1. Block 800 gives 3 % 2 = 1, which
            // is chord 2. The two changes alternate, and each one releases the notes the other
            // started.
            if (++block % kBlocksPerChord == 0)
                midi = chords[(block / kBlocksPerChord + 1) % 2];
            else
                midi.clear();

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            // At 120 bpm there are two beats per second, so each block moves the transport 512 /
            // 48000 × 2 ≈ 0.0213 beats.
            playHead.ppq += kBlockSize * 2.0 / kSampleRate;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // playHead was declared after the processor and is destroyed before it, so the processor
        // must not keep pointing at it.
        processor.setPlayHead (nullptr);

        const auto budgetSeconds = kBlockSize / kSampleRate;
        // The budget is 512 / 48000 ≈ 10.67 ms. A mean of 0.5 ms per block reports about 4.7.
        state.counters["rt_percent"] = 100.0 * elapsed.count() / ((double) state.iterations() * budgetSeconds);
    }

    void BM_ProcessBlock_Piano16Voices (benchmark::State& state) { runPiano (state, true); }
    void BM_ProcessBlock_PianoOff (benchmark::State& state) { runPiano (state, false); }
}

// The longer minimum time lets the measured run include chord changes as well as steady voices.
BENCHMARK (BM_ProcessBlock_Piano16Voices)->Unit (benchmark::kMicrosecond)->MinTime (3.0);
BENCHMARK (BM_ProcessBlock_PianoOff)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
