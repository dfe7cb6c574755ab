#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "heap_meter.h"

namespace velmora::bench {

using test::HeapBytesInUse;
using test::HeapPeakBytes;
using test::ResetHeapPeak;

// Which column of the table a benchmark fills; the name is "<scenario>:<role>".
inline constexpr const char* kLiteral = "literal";
inline constexpr const char* kProduct = "product";
inline constexpr const char* kBaseline = "baseline";
// The product limited to one worker, as every draw ran before the load was parallel.
inline constexpr const char* kOneWorker = "one-worker";
// The baseline reading through a memory map instead of positioned reads.
inline constexpr const char* kMapped = "mmap";

inline std::string BenchName(const std::string& scenario, const char* role) {
    return scenario + ":" + role;
}

// Runs `draw` once per iteration and reports the highest heap in use during any draw,
// counted from `heapBefore` (taken before the scenario built its document and canvas, so
// both count) as the counter peak_bytes.
template <typename Draw>
void RunMeasured(benchmark::State& state, int64_t heapBefore, Draw draw) {
    int64_t peak = 0;
    for (auto _ : state) {
        ResetHeapPeak();
        draw();
        peak = std::max(peak, HeapPeakBytes() - heapBefore);
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

// The targets a product benchmark is held to, as counters the table checks; 0 = none.
struct Targets {
    double maxVsBaseline = 0;      // product time / baseline time at most this
    double minLiteralSpeedup = 0;  // literal time / product time at least this
    double maxPeakBytes = 0;
    double maxSeconds = 0;           // product time per iteration at most this
    double minOneWorkerSpeedup = 0;  // one-worker time / product time at least this
};

inline void ReportTargets(benchmark::State& state, const Targets& targets) {
    state.counters["target_max_vs_baseline"] = targets.maxVsBaseline;
    state.counters["target_min_literal_speedup"] = targets.minLiteralSpeedup;
    state.counters["target_max_peak_bytes"] = targets.maxPeakBytes;
    state.counters["target_max_seconds"] = targets.maxSeconds;
    state.counters["target_min_one_worker_speedup"] = targets.minOneWorkerSpeedup;
}

void RegisterComposeBenchmarks();
void RegisterBitColumnBenchmarks();
void RegisterRewriteBenchmarks();
void RegisterInkStatsBenchmarks();
void RegisterReadoutBenchmarks();
void RegisterInteropBenchmarks();
void RegisterToneBenchmarks();
void RegisterEngineBenchmarks();
void RegisterDiffBenchmarks();
void RegisterPrintBenchmarks();

}  // namespace velmora::bench
