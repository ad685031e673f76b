// Parsing the compiled-in pattern library document, as a new process does once.
#include "model/PatternLibrary.h"

#include "KorvaniBinaryData.h"

#include <benchmark/benchmark.h>

namespace
{
    void BM_ParsePatternLibrary (benchmark::State& state)
    {
        // The text is decoded from the embedded bytes once, outside the loop, so only
        // PatternLibrary::parse is timed.
        const auto text = juce::String::fromUTF8 (KorvaniBinaryData::patterns_json, KorvaniBinaryData::patterns_jsonSize);
        for (auto _ : state)
        {
            auto library = PatternLibrary::parse (text);
            // Touching the parsed library's data keeps the optimiser from discarding the parse.
            benchmark::DoNotOptimize (library.data());
        }
        // The document's size in bytes lets a parse time be read against its input.
        state.counters["bytes"] = (double) KorvaniBinaryData::patterns_jsonSize;
    }
}

BENCHMARK (BM_ParsePatternLibrary)->Unit (benchmark::kMillisecond);
