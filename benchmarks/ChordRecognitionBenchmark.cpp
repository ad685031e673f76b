// Chord recognition on eight bars of dense four-voice music (a new chord every
// half bar, every voice moving in eighth notes: 256 notes), on its own and
// together with reading the same music from a MIDI file.
#include "recognition/MidiChordImport.h"
#include "recognition/MidiFileNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

namespace
{
    std::vector<MidiChordImport::Note> denseFourVoiceMusic()
    {
        // Bass, tenor, alto and soprano choose their notes from the chord of
        // each half bar; the upper voices alternate between two chord tones.
        const int progression[8][3] = { { 0, 4, 7 }, { 9, 0, 4 }, { 5, 9, 0 }, { 7, 11, 2 },
                                        { 2, 5, 9 }, { 7, 11, 2 }, { 4, 7, 11 }, { 9, 0, 4 } };
        std::vector<MidiChordImport::Note> notes;

        for (int slot = 0; slot < 16; ++slot)
        {
            const auto& chord = progression[slot % 8];

            for (int eighth = 0; eighth < 4; ++eighth)
            {
                const auto start = slot * 2.0 + eighth * 0.5;
                const auto pick = eighth % 2;
                const int voices[4] = { 36 + chord[0], 48 + chord[1 + pick], 60 + chord[2 - pick], 72 + chord[pick] };

                for (int v = 0; v < 4; ++v)
                    notes.push_back ({ start, start + 0.45, voices[v], 70 + 10 * v });
            }
        }

        return notes;
    }

    juce::MemoryBlock asMidiFile (const std::vector<MidiChordImport::Note>& notes)
    {
        juce::MidiMessageSequence track;
        for (const auto& n : notes)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, n.noteNumber, (juce::uint8) n.velocity), n.startBeat * 960.0);
            track.addEvent (juce::MidiMessage::noteOff (1, n.noteNumber), n.endBeat * 960.0);
        }

        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        file.addTrack (track);
        juce::MemoryOutputStream out;
        file.writeTo (out);
        return out.getMemoryBlock();
    }
}

static void BM_AnalyseEightDenseBars (benchmark::State& state)
{
    const auto notes = denseFourVoiceMusic();
    MidiChordImport::allShapes();   // built once per process, not part of an analysis

    for (auto _ : state)
    {
        auto result = MidiChordImport::analyseNotes (notes);
        benchmark::DoNotOptimize (result);
    }

    state.counters["notes"] = (double) notes.size();
}
BENCHMARK (BM_AnalyseEightDenseBars)->Unit (benchmark::kMicrosecond);

static void BM_ReadAndAnalyseEightDenseBarsFile (benchmark::State& state)
{
    const auto file = asMidiFile (denseFourVoiceMusic());

    for (auto _ : state)
    {
        auto result = MidiFileNotes::analyseData (file.getData(), file.getSize(), "dense.mid");
        benchmark::DoNotOptimize (result);
    }

    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK (BM_ReadAndAnalyseEightDenseBarsFile)->Unit (benchmark::kMicrosecond);
