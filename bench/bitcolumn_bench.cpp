/*
 * Times loading the bit-column data of a large sparse file, alone and followed by drawing the
 * picture, against plain reads of the same byte range. Two benchmarks are registered per scenario
 * and job, a product and a baseline under one scenario name, which lets the table set them side by
 * side. Product bodies go through RunMeasured and so report peak heap as well as time; baseline
 * bodies use a bare loop and report time. The file is obtained inside the bodies, before their
 * timed loops, so registration touches no disk.
 */
#include <vector>

#include "base/file_layer.h"
#include "base/pixel_canvas.h"
#include "bench_files.h"
#include "bench_support.h"
#include "bitcolumns/bit_column_data.h"
#include "region_baseline.h"

namespace velmora::bench {
namespace {

// The client size matters to the load+picture pair alone; the load pair uses just the row length
// and offset.
struct BitColumnScenario {
    const char* name;
    int32_t rowBytes;
    int32_t offsetBytes;
    int32_t clientWidth;
    int32_t clientHeight;
};

// The default entries in a client of the window's size, and long rows in a large client.
constexpr BitColumnScenario kScenarios[] = {
    {"5GB sparse rows16 800x270", 16, 12, 800, 270},
    {"5GB sparse rows512 1920x1080", 512, 0, 1920, 1080},
};

// 5 GiB is 5,368,709,120 bytes, past the range of 32 bits, hence the long long literal. Data fills
// the first 4 MiB and the rest is a hole.
constexpr int64_t kFileLength = 5ll << 30;
constexpr int64_t kDataBytes = 4 << 20;

std::string SparseFile() {
    return EnsureSparseFile("bitcols-5g.bin", kFileLength, kDataBytes);
}

}  // namespace

void RegisterBitColumnBenchmarks() {
    for (const BitColumnScenario& s : kScenarios) {
        const std::string load = std::string("bitcols load ") + s.name;
        const std::string picture = std::string("bitcols load+picture ") + s.name;
        // What the picture can show: kMaxBitColumns rows after the offset.
        const int64_t shownBytes = int64_t{kMaxBitColumns} * s.rowBytes;
        // The lambdas capture s by value, so they hold their own copy when the library calls them
        // after this function has returned.
        benchmark::RegisterBenchmark(BenchName(load, kProduct).c_str(),
                                     [s](benchmark::State& state) {
                                         const std::string path = SparseFile();
                                         // The heap is read as an argument, before the first draw.
                                         // The BitColumnData is built inside the draw, so what it
                                         // allocates counts towards the peak and is released
                                         // before the next iteration.
                                         RunMeasured(state, HeapBytesInUse(), [&] {
                                             BitColumnData data;
                                             LoadBitColumnData(DefaultFileSystem(), path,
                                                               s.rowBytes, s.offsetBytes, data);
                                             benchmark::DoNotOptimize(data.m_data->data());
                                         });
                                         // Only maxVsBaseline is set: the load may take up to
                                         // twice the time of the plain read. The targets left at 0
                                         // are not checked.
                                         ReportTargets(state, Targets{2.0});
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(BenchName(load, kBaseline).c_str(),
                                     [s, shownBytes](benchmark::State& state) {
                                         const std::string path = SparseFile();
                                         // Declared outside the loop, so its storage can be reused
                                         // from one iteration to the next.
                                         std::vector<uint8_t> buffer;
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(ReadRangeBaseline(
                                                 path, s.offsetBytes, shownBytes, buffer));
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(BenchName(picture, kProduct).c_str(),
                                     [s](benchmark::State& state) {
                                         const std::string path = SparseFile();
                                         // Taken before the canvas exists, so the client's pixels
                                         // are part of the reported peak.
                                         const int64_t heapBefore = HeapBytesInUse();
                                         PixelCanvas canvas(s.clientWidth, s.clientHeight);
                                         RunMeasured(state, heapBefore, [&] {
                                             BitColumnData data;
                                             LoadBitColumnData(DefaultFileSystem(), path,
                                                               s.rowBytes, s.offsetBytes, data);
                                             DrawBitColumns(data, canvas);
                                             benchmark::DoNotOptimize(canvas.Pixels());
                                         });
                                         ReportTargets(state, Targets{2.0});
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        // Any picture writes every client pixel once, so the yardstick does that too.
        benchmark::RegisterBenchmark(
            BenchName(picture, kBaseline).c_str(),
            [s, shownBytes](benchmark::State& state) {
                const std::string path = SparseFile();
                std::vector<uint8_t> buffer;
                PixelCanvas canvas(s.clientWidth, s.clientHeight);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(
                        ReadRangeBaseline(path, s.offsetBytes, shownBytes, buffer));
                    // The fill colour is the first byte read, so the read must leave at least one
                    // byte in the buffer.
                    canvas.FillSolidRect(0, 0, s.clientWidth, s.clientHeight, buffer[0]);
                    benchmark::DoNotOptimize(canvas.Pixels());
                }
            })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

}  // namespace velmora::bench
