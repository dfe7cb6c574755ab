#include <algorithm>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "base/parallel.h"
#include "bench_files.h"
#include "bench_support.h"
#include "compare/rip_compare.h"

// Whole-file comparisons of two RIP files against the yardstick of the disk: both files read
// whole with the same workers in 1 MiB preads. Run warm: each scenario reads its pair once
// before timing.

namespace velmora::bench {
namespace {

constexpr int64_t kReadBytes = int64_t{1} << 20;

// The places where the variant differs: a few bytes spread over the file.
std::vector<int64_t> FewPlaces(const RipFileShape& shape) {
    const int64_t length = RipFileLength(shape);
    return {RIP_HEADER_SIZE + 5, length / 3 + 1, length / 2 + 17, length - 1};
}

struct Pair {
    std::string a;
    std::string b;
};

Pair EnsurePair(const RipFileShape& shape, const std::string& variantName) {
    return {EnsureRipFile(shape), EnsureRipFileVariant(shape, variantName, FewPlaces(shape))};
}

int64_t ReadBothInParallel(const Pair& pair) {
    int64_t total = 0;
    for (const std::string* path : {&pair.a, &pair.b}) {
        auto file = DefaultFileSystem().OpenRead(*path);
        const int64_t length = file->Length();
        ParallelFor((length + kReadBytes - 1) / kReadBytes, 1, [&](int64_t first, int64_t end) {
            std::vector<uint8_t> buffer(static_cast<size_t>(kReadBytes));
            for (int64_t chunk = first; chunk < end; ++chunk)
                file->ReadAt(chunk * kReadBytes, buffer.data(), kReadBytes);
        });
        total += length;
    }
    return total;
}

// A few MiB per worker, whatever the files' size.
double PeakTarget() {
    return static_cast<double>(WorkerCount()) * 4 * (1 << 20) + (1 << 20);
}

// The product's time, regions and all, is held to `target` times the parallel read.
void RegisterPair(const std::string& scenario, const RipFileShape& shape,
                  const std::string& variantName, double target, int iterations = 3) {
    benchmark::RegisterBenchmark(BenchName(scenario, kBaseline).c_str(),
                                 [=](benchmark::State& state) {
                                     const Pair pair = EnsurePair(shape, variantName);
                                     ReadBothInParallel(pair);
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(ReadBothInParallel(pair));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
    benchmark::RegisterBenchmark(
        BenchName(scenario, kProduct).c_str(),
        [=](benchmark::State& state) {
            const Pair pair = EnsurePair(shape, variantName);
            ReadBothInParallel(pair);
            const int64_t heapBefore = HeapBytesInUse();
            CompareResult result;
            RunMeasured(state, heapBefore, [&] {
                result = CompareRipFiles(DefaultFileSystem(), pair.a, pair.b, CompareOptions{});
            });
            int64_t differing = 0;
            for (const ChannelDifference& c : result.channels)
                differing += c.differing;
            state.SetLabel(std::to_string(differing) + " dots differ, " +
                           std::to_string(result.regions.size()) + " regions");
            ReportTargets(state, Targets{target, 0, PeakTarget(), 0});
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
}

}  // namespace

void RegisterDiffBenchmarks() {
    RegisterPair("diff dense 4.3 GB 12-ch pair, warm", kDenseRipFile,
                 "diff-variant-dense-12ch-24000x120000.rip", 1.3);
    // 24 GiB each, holes but for 2000 lines in the middle.
    const RipFileShape sparse{"diff-sparse-12ch-24000x715828.rip", 12, 3000, 715828, 350000, 2000};
    RegisterPair("diff sparse 24 GiB 12-ch pair", sparse,
                 "diff-variant-sparse-12ch-24000x715828.rip", 1.5, 1);
}

}  // namespace velmora::bench
