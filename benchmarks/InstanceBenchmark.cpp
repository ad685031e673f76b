// What opening a project with many instances costs: constructing the first
// processor of the process (the piano's recordings are decoded), each further
// one while another is alive (they share the recordings), and the resident
// memory each further instance adds.
#include "BenchmarkSupport.h"
#include "processor/piano/PianoRecordings.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
    /** Resident set size of this process in bytes, from /proc/self/statm. */
    double residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        long totalPages = 0, residentPages = 0;
        statm >> totalPages >> residentPages;
        return (double) residentPages * (double) sysconf (_SC_PAGESIZE);
    }

    /** The very first instance of a process: parses the pattern library and
        decodes the recordings. Only meaningful when nothing ran before it:
        run it alone with --benchmark_filter=FirstInstanceOfTheProcess. */
    void BM_ConstructFirstInstanceOfTheProcess (benchmark::State& state)
    {
        for (auto _ : state)
        {
            auto processor = BenchmarkSupport::makeProcessor();
            benchmark::DoNotOptimize (processor.get());
        }
    }

    /** Times making an object; destroying it is left out of the measurement. */
    template <typename Make>
    void timeCreationOnly (benchmark::State& state, Make&& make)
    {
        for (auto _ : state)
        {
            auto object = make();
            benchmark::DoNotOptimize (object.get());
            state.PauseTiming();
            object.reset();
            state.ResumeTiming();
        }
    }

    /** No instance is alive, so every construction decodes the recordings again. */
    void BM_ConstructFirstInstance (benchmark::State& state)
    {
        PatternLibrary::builtIn(); // parsed once per process, as in a host that already loaded the plug-in
        timeCreationOnly (state, [] { return BenchmarkSupport::makeProcessor(); });
    }

    /** The decoding alone. */
    void BM_DecodePianoRecordings (benchmark::State& state)
    {
        timeCreationOnly (state, [] { return PianoRecordings::shared(); });
    }

    /** Another instance is alive: construction shares the decoded recordings. */
    void BM_ConstructFurtherInstance (benchmark::State& state)
    {
        const auto first = BenchmarkSupport::makeProcessor();
        timeCreationOnly (state, [] { return BenchmarkSupport::makeProcessor(); });
    }

    /** Resident memory of the first instance and of each of 20 further ones. */
    void BM_ResidentMemoryPerInstance (benchmark::State& state)
    {
        constexpr int kFurther = 20;
        for (auto _ : state)
        {
            const auto before = residentBytes();
            auto first = BenchmarkSupport::makeProcessor();
            const auto afterFirst = residentBytes();

            std::vector<std::unique_ptr<KorvaniMidiFxProcessor>> further;
            for (int i = 0; i < kFurther; ++i)
                further.push_back (BenchmarkSupport::makeProcessor());
            const auto afterFurther = residentBytes();

            state.counters["first_MB"] = (afterFirst - before) / 1.0e6;
            state.counters["further_MB_each"] = (afterFurther - afterFirst) / kFurther / 1.0e6;
        }
    }
}

BENCHMARK (BM_ConstructFirstInstanceOfTheProcess)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_DecodePianoRecordings)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_ConstructFirstInstance)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_ConstructFurtherInstance)->Unit (benchmark::kMillisecond)->Iterations (50);
BENCHMARK (BM_ResidentMemoryPerInstance)->Unit (benchmark::kMillisecond)->Iterations (1);
