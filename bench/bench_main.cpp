/*
 * Registers the benchmark groups in turn, then hands control to Google Benchmark to run those the
 * command line selects.
 */
#include <benchmark/benchmark.h>

#include "bench_support.h"

int main(int argc, char** argv) {
    velmora::bench::RegisterComposeBenchmarks();
    velmora::bench::RegisterBitColumnBenchmarks();
    velmora::bench::RegisterRewriteBenchmarks();
    velmora::bench::RegisterInkStatsBenchmarks();
    velmora::bench::RegisterReadoutBenchmarks();
    velmora::bench::RegisterInteropBenchmarks();
    velmora::bench::RegisterToneBenchmarks();
    velmora::bench::RegisterEngineBenchmarks();
    velmora::bench::RegisterDiffBenchmarks();
    velmora::bench::RegisterPrintBenchmarks();
    // Initialize takes the flags it knows out of argv, so what the next check reports is a genuine
    // leftover.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
