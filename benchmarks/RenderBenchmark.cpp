// korvani-render's work on a 64-bar melody (eighth notes with a held
// two-note chord every bar, 120 bpm: 128 s of music) at 48 kHz in
// 512-sample blocks. RenderMelody is the whole job as the program runs it
// (reading the file, building the processor, which decodes the piano's
// recordings only when the WAV is written, playing it offline, writing the
// files), with and without the WAV; OfflineHost is the block loop alone, on a
// processor built once. "x_realtime" is how many times faster than the music
// plays the work is. scripts/render-benchmark.py times the program itself,
// process start included, on one melody and on a folder of 100.
#include "BenchmarkSupport.h"
#include "korvani-render/MelodyFile.h"
#include "korvani-render/OfflineHost.h"
#include "korvani-render/RenderJob.h"
#include "model/PatternLibrary.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
    constexpr int kBars = 64;
    constexpr double kTempo = 120.0;
    constexpr int kTicksPerBeat = 480;

    void writeMelody (const juce::File& file)
    {
        juce::MidiMessageSequence track;
        const int scale[] = { 60, 62, 64, 65, 67, 69, 71, 72 };

        for (int bar = 0; bar < kBars; ++bar)
        {
            const auto barTick = bar * 4 * kTicksPerBeat;

            for (int eighth = 0; eighth < 8; ++eighth)
            {
                const auto tick = barTick + eighth * kTicksPerBeat / 2;
                const auto note = scale[(bar + eighth * 3) % 8] + 1;
                track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), tick);
                track.addEvent (juce::MidiMessage::noteOff (1, note), tick + kTicksPerBeat / 2 - 10);
            }

            for (const auto note : { 48, 55 })
            {
                track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 80), barTick);
                track.addEvent (juce::MidiMessage::noteOff (1, note), barTick + 4 * kTicksPerBeat - 20);
            }
        }

        track.updateMatchedPairs();

        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (kTicksPerBeat);
        midi.addTrack (track);

        file.deleteFile();
        juce::FileOutputStream out (file);
        midi.writeTo (out, 1);
    }

    /** A fresh temporary folder holding the melody as "melody.mid". */
    juce::File makeFolderWithMelody()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("korvani-render-benchmark-" + juce::Uuid().toString());
        folder.createDirectory();
        writeMelody (folder.getChildFile ("melody.mid"));
        return folder;
    }

    void runRender (benchmark::State& state, bool withWav)
    {
        const auto folder = makeFolderWithMelody();

        RenderOptions options;
        options.melodyFile = folder.getChildFile ("melody.mid");
        options.outputFile = folder.getChildFile ("snapped.mid");
        options.patternId = "1564_major_Uplifting-Emotional";
        options.loopBars = 4;
        options.tempo = kTempo;
        if (withWav)
            options.wavFile = folder.getChildFile ("snapped.wav");

        double seconds = 0.0;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            const auto outcome = RenderJob::run (options);
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

            if (outcome.exitStatus != RenderJob::succeeded)
                state.SkipWithError (outcome.error.toRawUTF8());
        }

        folder.deleteRecursively();

        const auto musicSeconds = kBars * 4 * 60.0 / kTempo;
        state.counters["x_realtime"] = musicSeconds * (double) state.iterations() / seconds;
    }

    void runHostOnly (benchmark::State& state, bool pianoOn)
    {
        const auto folder = makeFolderWithMelody();

        MelodyFile melody;
        juce::String error;
        MelodyFile::read (folder.getChildFile ("melody.mid"), melody, error);
        folder.deleteRecursively();

        std::vector<OfflineHost::InputEvent> input;
        for (const auto& event : melody.events)
            input.push_back ({ event.beat, event.message });

        const auto processorOwner = BenchmarkSupport::makeProcessor();
        auto& processor = *processorOwner;
        processor.selectPattern (PatternLibrary::findPatternIndex (processor.getPatternLibrary(), "1564_major_Uplifting-Emotional"));
        processor.internalSound = pianoOn;

        OfflineHost::Settings settings;
        settings.tempo = kTempo;
        settings.tailSeconds = 2.0;

        double seconds = 0.0;
        float checksum = 0.0f;
        for (auto _ : state)
        {
            OfflineHost host (processor, settings);
            const auto start = std::chrono::steady_clock::now();
            const auto result = host.render (input, melody.endBeat, [&checksum] (const juce::AudioBuffer<float>& audio, int)
            {
                checksum += audio.getSample (0, 0);
                return true;
            });
            seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize (result.events.size());
        }
        benchmark::DoNotOptimize (checksum);

        state.counters["x_realtime"] = kBars * 4 * 60.0 / kTempo * (double) state.iterations() / seconds;
    }

    void BM_RenderMelody64Bars_Midi (benchmark::State& state) { runRender (state, false); }
    void BM_RenderMelody64Bars_MidiAndWav (benchmark::State& state) { runRender (state, true); }
    void BM_OfflineHost64Bars_PianoOff (benchmark::State& state) { runHostOnly (state, false); }
    void BM_OfflineHost64Bars_PianoOn (benchmark::State& state) { runHostOnly (state, true); }
}

BENCHMARK (BM_RenderMelody64Bars_Midi)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_RenderMelody64Bars_MidiAndWav)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_OfflineHost64Bars_PianoOff)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (BM_OfflineHost64Bars_PianoOn)->Unit (benchmark::kMillisecond)->Iterations (3);
