/*
 * Times counting ink over whole files and over one region. Every scenario has a product row; a
 * whole-file count is set against a parallel read of the file, the region against the literal
 * count. ReadInParallel serves twice, as the body of the baseline and as the untimed pass that
 * warms the page cache before the product and baseline loops.
 */
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "bench_files.h"
#include "bench_support.h"
#include "literal_stats.h"
#include "stats/ink_stats.h"

namespace velmora::bench {
namespace {

// What reading the file costs: every byte once, in 4 MiB reads spread over the same workers
// the count uses.
int64_t ReadInParallel(const std::string& path) {
    const std::unique_ptr<ReadableFile> file = DefaultFileSystem().OpenRead(path);
    constexpr int64_t kChunk = 4 << 20;
    // Rounds up so that a partial last chunk is read: 9 MiB gives 3 chunks. The sum takes what
    // ReadAt returns, not the chunk size, so a short last read is not overcounted.
    const int64_t chunks = (file->Length() + kChunk - 1) / kChunk;
    std::atomic<int64_t> total{0};
    ParallelFor(chunks, 8, [&](int64_t first, int64_t end) {
        // Each range has its own buffer, so workers never write to the same memory. The bytes are
        // summed locally and added to the shared atomic once per range, which keeps contention on
        // it low.
        std::vector<uint8_t> buffer(kChunk);
        int64_t got = 0;
        for (int64_t i = first; i < end; ++i) {
            got += file->ReadAt(i * kChunk, buffer.data(), kChunk);
            benchmark::DoNotOptimize(buffer.data());
        }
        total += got;
    });
    return total;
}

// When literal is false the scenario gets a read baseline instead, so maxVsBaseline has something
// to compare with only there.
struct CountScenario {
    const char* name;
    const RipFileShape* file;
    std::optional<DotRect> region;
    bool literal;  // the literal count is run for this region
    Targets targets;
};

const CountScenario kScenarios[] = {
    {"ink count, dense 4 GB 12 channels", &kDense4GbFile, std::nullopt, false, {1.5, 0, 0, 0}},
    {"ink count, 24 GiB sparse", &kSparse24GiBFile, std::nullopt, false, {1.5, 0, 0, 0}},
    // The dock's region: its figures alone, the file's checks coming from the whole count.
    {"ink count, 1920x1080 region of the 4 GB file",
     &kDense4GbFile,
     DotRect{5000, 60000, 1920, 1080},
     true,
     {0, 0, 0, 0.05}},
};

// The settings of a scenario: a region is counted without the file's checks.
InkSettings SettingsOf(const CountScenario& s) {
    InkSettings settings;
    settings.fileChecks = !s.region;
    return settings;
}

void CountProduct(benchmark::State& state, const CountScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    ReadInParallel(path);  // warm in the page cache
    // Read after the warming pass has returned, so that pass's buffers are not part of the peak.
    const int64_t heapBefore = HeapBytesInUse();
    RunMeasured(state, heapBefore, [&] {
        const InkCounts counts = CountInk(DefaultFileSystem(), path, SettingsOf(s), s.region);
        benchmark::DoNotOptimize(counts.channels.data());
    });
    state.SetLabel(std::to_string(WorkerCount()) + " workers; windows of 1 mm (28 x 28 dots)");
    ReportTargets(state, s.targets);
}

// Runs without the warming pass and without a peak, as it serves for its time alone.
void CountLiteral(benchmark::State& state, const CountScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    for (auto _ : state) {
        const InkCounts counts = test::LiteralCountInk(path, SettingsOf(s), s.region);
        benchmark::DoNotOptimize(counts.channels.data());
    }
}

void ReadBaseline(benchmark::State& state, const CountScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    ReadInParallel(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadInParallel(path));
}

}  // namespace

void RegisterInkStatsBenchmarks() {
    for (const CountScenario& s : kScenarios) {
        // The scenario is passed as an extra argument, which the library copies into the
        // registered benchmark.
        benchmark::RegisterBenchmark(BenchName(s.name, kProduct).c_str(), CountProduct, s)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // The region scenario is held to 0.05 s per iteration rather than to a ratio, so it needs
        // no baseline row.
        if (s.literal) {
            benchmark::RegisterBenchmark(BenchName(s.name, kLiteral).c_str(), CountLiteral, s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        } else {
            benchmark::RegisterBenchmark(BenchName(s.name, kBaseline).c_str(), ReadBaseline, s)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace velmora::bench
