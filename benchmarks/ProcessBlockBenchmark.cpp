// processBlock cost with 0, 8 and 64 note events per 512-sample block, next to
// a pass-through processor measured in the same run. Compare the two "per block"
// times for the overhead ratio; "per_event" divides by the events in a block.
#include "BenchmarkSupport.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int kBlockSize = 512;
    constexpr double kSampleRate = 48000.0;


    /** A processor that only clears its output and passes MIDI through. */
    class PassThroughProcessor : public juce::AudioProcessor
    {
    public:
        // The processor has one stereo output bus and no input bus.
        PassThroughProcessor()
            : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}
        const juce::String getName() const override { return "PassThrough"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        // Only the audio is cleared. The MIDI buffer is left as it arrives, which is what makes
        // this a pass-through.
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    /** Half note-ons, half note-offs of the same keys, spread over the block. */
    juce::MidiBuffer makeEvents (int count)
    {
        juce::MidiBuffer midi;
        for (int i = 0; i < count / 2; ++i)
        {
            const auto note = 48 + (i * 7) % 36;
            const auto sample = (i * kBlockSize) / juce::jmax (1, count);
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), sample);
            // Each note-off lands one sample after its note-on. The last one, at 249, stays inside
            // the 512-sample block.
            midi.addEvent (juce::MidiMessage::noteOff (1, note), sample + 1);
        }
        return midi;
    }

    // Both processors run through this same setup and loop, so the two per-block times compare
    // like with like.
    template <typename Processor>
    void runBlocks (benchmark::State& state, Processor& processor)
    {
        const auto eventCount = (int) state.range (0);
        BenchmarkSupport::RunningPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (kSampleRate, kBlockSize);

        juce::AudioBuffer<float> buffer (2, kBlockSize);
        const auto events = makeEvents (eventCount);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        for (auto _ : state)
        {
            // processBlock may rewrite the MIDI buffer, so each block starts again from a copy of
            // the same events.
            midi = events;
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (midi.getNumEvents());
            playHead.ppq += kBlockSize * 2.0 / kSampleRate;
        }
        // The play head is a local of this function, but the processor outlives the call, so the
        // processor must not keep the pointer.
        processor.setPlayHead (nullptr);

        // The counter is a rate inverted into time per event. For example, 1000 blocks × 64 events
        // in 0.1 s gives about 1.56 µs. With 0 events the count is clamped to 1, so per_event
        // equals the time per block.
        state.counters["per_event"] = benchmark::Counter (
            (double) state.iterations() * juce::jmax (1, eventCount),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void BM_ProcessBlock_Korvani (benchmark::State& state)
    {
        auto processor = BenchmarkSupport::makeProcessor();
        processor->internalSound = false;  // the piano has its own benchmark
        runBlocks (state, *processor);
    }

    void BM_ProcessBlock_PassThrough (benchmark::State& state)
    {
        PassThroughProcessor processor;
        runBlocks (state, processor);
    }
}

// Each Arg is the number of events per block, read back as state.range(0).
BENCHMARK (BM_ProcessBlock_PassThrough)->Arg (0)->Arg (8)->Arg (64);
BENCHMARK (BM_ProcessBlock_Korvani)->Arg (0)->Arg (8)->Arg (64);
