/*
 * Times drawing the dense 4 GB file with all workers and with one, against parallel reads of the
 * same region by pread and by memory map. A separate pair repeats the smallest zoom with the
 * file's pages evicted before each iteration, against one sequential reader. Warm scenarios go
 * through Register, which adds a warm-up; the cold pair is registered directly, with a fixed
 * count. DrawDense also reports peak heap and the worker count, which its memory limit depends on.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "base/pixel_canvas.h"
#include "bench_files.h"
#include "bench_support.h"
#include "fake_user_interaction.h"
#include "region_baseline.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"

namespace velmora::bench {

namespace {

// What one worker may hold for its band beyond the window's own buffers: the band's read
// buffer (at most 2 MiB and a record's slack) and its gathered rows.
constexpr double kPerWorkerBytes = 4.0 * (1 << 20);

// zoomName is the text of zoom used in the benchmark's name; the two must be kept in step by hand.
struct DenseScenario {
    int32_t clientWidth;
    int32_t clientHeight;
    float zoom;
    const char* zoomName;
    Targets targets;
};

// The fields left out are 0, which means no target.
constexpr Targets kVsBaseline{1.5, 0, 0};
// At 1/64 the frame is also held to be five times as fast as one worker draws it.
constexpr Targets kVsBaselineAndOneWorker{1.5, 0, 0, 0, 5};

// At 1/64 a client of 1080 rows spans 69,120 of the file's 120,000 lines, while 2160 rows would
// span 138,240 and so reach past its end. Both are wider than the file too, 1920 x 64 = 122,880
// dots against 24,000.
const DenseScenario kDenseScenarios[] = {
    {1920, 1080, 1.0f / 64, "1/64", kVsBaselineAndOneWorker},
    {1920, 1080, 1.0f / 16, "1/16", kVsBaseline},
    {1920, 1080, 0.5f, "1/2", kVsBaseline},
    {1920, 1080, 1.0f, "1", kVsBaseline},
    {1920, 1080, 4.0f, "4", kVsBaseline},
    {3840, 2160, 1.0f / 64, "1/64", kVsBaselineAndOneWorker},
    {3840, 2160, 1.0f / 16, "1/16", kVsBaseline},
    {3840, 2160, 0.5f, "1/2", kVsBaseline},
    {3840, 2160, 1.0f, "1", kVsBaseline},
    {3840, 2160, 4.0f, "4", kVsBaseline},
};

// The roles of a scenario must get this same name, for example "dense 4.3 GB 1920x1080 z1/64",
// since the role suffix is what tells them apart.
std::string ScenarioName(const DenseScenario& s) {
    return "dense 4.3 GB " + std::to_string(s.clientWidth) + "x" + std::to_string(s.clientHeight) +
           " z" + s.zoomName;
}

// The frame as the window draws it, on `workers` workers (0: all).
void DrawDense(benchmark::State& state, const DenseScenario& s, int32_t workers) {
    // The limit object lives until the function returns, so it still stands when WorkerCount() is
    // read below for the memory target and the counter. With workers at 0 it is never created.
    const std::string path = EnsureRipFile(kDense4GbFile);
    std::optional<ScopedWorkerLimit> limit;
    if (workers > 0)
        limit.emplace(workers);
    const int64_t heapBefore = HeapBytesInUse();
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path)) {
        state.SkipWithError("the file was refused");
        return;
    }
    const ViewState view{0, 0, s.zoom};
    PixelCanvas canvas(s.clientWidth, s.clientHeight);
    RunMeasured(state, heapBefore, [&] {
        ComposeChannelView(doc, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels());
    });
    Targets targets = s.targets;
    // The allowance grows with the workers. At 1920x1080 with 8 workers it is 3,110,400 +
    // 67,108,864 + 8 x 4,194,304 = 103,773,696 bytes.
    targets.maxPeakBytes =
        kDense4GbFile.colors * static_cast<double>(s.clientWidth) * s.clientHeight / 8 +
        64.0 * (1 << 20) + WorkerCount() * kPerWorkerBytes;
    ReportTargets(state, targets);
    state.counters["workers"] = WorkerCount();
}

// The path and header are prepared once outside the loop, so the timing covers the region read
// alone.
void ReadDense(benchmark::State& state, const DenseScenario& s, ReadMethod method) {
    const std::string path = EnsureRipFile(kDense4GbFile);
    const RipHeader header = RipFileHeader(kDense4GbFile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadRegionParallelBaseline(path, header, 0, 0, s.clientWidth,
                                                            s.clientHeight, s.zoom, method));
    }
}

// Cold: the file's pages are dropped from the cache before every iteration (outside the
// timing); the yardstick reads the same bytes once front to back with one reader, as dd does.
const DenseScenario kColdScenario{1920, 1080, 1.0f / 64, "1/64", {0.8, 0, 0}};

// The document is opened before the first eviction, so opening is not timed. There is no
// RunMeasured here, hence no peak_bytes.
void DrawDenseCold(benchmark::State& state) {
    const std::string path = EnsureRipFile(kDense4GbFile);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path)) {
        state.SkipWithError("the file was refused");
        return;
    }
    const ViewState view{0, 0, kColdScenario.zoom};
    PixelCanvas canvas(kColdScenario.clientWidth, kColdScenario.clientHeight);
    for (auto _ : state) {
        state.PauseTiming();
        // The result is kept and tested after timing resumes, so pause and resume stay paired on
        // the early exit too. SkipWithError does not leave the loop by itself, which is why a
        // return follows it.
        const bool evicted = EvictFromPageCache(path);
        state.ResumeTiming();
        if (!evicted) {
            state.SkipWithError("the page cache cannot be dropped here");
            return;
        }
        ComposeChannelView(doc, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels());
    }
    // The target of 0.8 means the cold frame must take at most four fifths of the single reader's
    // time.
    ReportTargets(state, kColdScenario.targets);
}

void ReadDenseCold(benchmark::State& state) {
    const std::string path = EnsureRipFile(kDense4GbFile);
    // 1080 rows at 1/64 give 69,120 lines, and 69,120 x 12 x 3,000 = 2,488,320,000 bytes. That
    // overflows 32 bits, so lines is 64-bit and comes first in the product.
    const int64_t lines = static_cast<int64_t>(kColdScenario.clientHeight / kColdScenario.zoom);
    const int64_t bytes = lines * kDense4GbFile.colors * kDense4GbFile.bytesPerLine;
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        state.PauseTiming();
        const bool evicted = EvictFromPageCache(path);
        state.ResumeTiming();
        if (!evicted) {
            state.SkipWithError("the page cache cannot be dropped here");
            return;
        }
        // One pread of 1 GiB at a time, as a large-block dd.
        for (int64_t at = 0; at < bytes; at += int64_t{1} << 30) {
            // Three reads cover the span: two of 1 GiB and a last one of 340,836,352 bytes, cut by
            // the min. Offsets count from the end of the header.
            benchmark::DoNotOptimize(
                ReadRangeBaseline(path, RIP_HEADER_SIZE + at,
                                  std::min<int64_t>(bytes - at, int64_t{1} << 30), buffer));
        }
    }
}

// A first run warms the page cache, which the cold-cache row leaves empty.
void Register(const std::string& name, const char* role,
              const std::function<void(benchmark::State&)>& run) {
    benchmark::RegisterBenchmark(BenchName(name, role).c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinWarmUpTime(0.5);
}

}  // namespace

void RegisterEngineBenchmarks() {
    for (const DenseScenario& s : kDenseScenarios) {
        const std::string name = ScenarioName(s);
        // A limit of 0 leaves the workers unrestricted, and 1 gives the time that
        // minOneWorkerSpeedup is measured against.
        Register(name, kProduct, [&s](benchmark::State& state) { DrawDense(state, s, 0); });
        Register(name, kOneWorker, [&s](benchmark::State& state) { DrawDense(state, s, 1); });
        Register(name, kBaseline,
                 [&s](benchmark::State& state) { ReadDense(state, s, ReadMethod::kPread); });
        Register(name, kMapped,
                 [&s](benchmark::State& state) { ReadDense(state, s, ReadMethod::kMmap); });
    }
    const std::string cold = ScenarioName(kColdScenario) + " cold cache";
    // These rows bypass Register because a warm-up has no use when the pages are dropped before
    // every iteration.
    benchmark::RegisterBenchmark(BenchName(cold, kProduct).c_str(), DrawDenseCold)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(2);
    benchmark::RegisterBenchmark(BenchName(cold, kBaseline).c_str(), ReadDenseCold)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(2);
}

}  // namespace velmora::bench
