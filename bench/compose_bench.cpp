/*
 * Times composing the channel view of a RIP file at several zooms, client sizes and file sizes.
 * Each scenario is registered in three roles: the literal reference, the product, and a baseline
 * that just reads the region's data. The roles share the scenario's name, file and view, so their
 * times can be divided by one another to check the targets the product reports. Files are
 * generated on first need inside the bodies, ahead of the timed loop.
 */
#include <string>
#include <vector>

#include "base/pixel_canvas.h"
#include "bench_files.h"
#include "bench_support.h"
#include "fake_user_interaction.h"
#include "literal_reference.h"
#include "region_baseline.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"

namespace velmora::bench {
namespace {

// 12 channels of 24,000 dots, 12,000 lines: 432 MB of data.
const RipFileShape kLargeFile{"large-12ch-24000x12000.rip", 12, 3000, 12000, 0, 12000};
// 12 channels of 1920 dots, 364 lines: 1 MB.
const RipFileShape kSmallFile{"small-12ch-1920x364.rip", 12, 240, 364, 0, 364};
// 12 channels of 1920 dots, 2,982,616 lines: 8 GiB, with data only around line 1,600,000,
// whose records start 4.6 GB into the file.
constexpr int32_t kFarLine = 1600000;
const RipFileShape kSparseFile{"sparse-12ch-1920x2982616.rip", 12, 240, 2982616, kFarLine, 2200};

// Scenarios point at the file shapes above, which live as long as the program.
struct ComposeScenario {
    const char* name;
    const RipFileShape* file;
    int32_t clientWidth;
    int32_t clientHeight;
    float zoom;
    int32_t originY;
    int literalIterations;  // 0: as many as the library wants
    Targets targets;        // maxPeakBytes is filled from the client
};

// The values are, in order, the most time relative to the baseline, the least speedup over the
// literal, and the peak. A floor of 0 asks no speedup, so of the two zoomed-out sets only
// kZoomOut16 demands one, of 30 times.
constexpr Targets kZoomOut{1.5, 0, 0};
constexpr Targets kZoomOut16{1.5, 30, 0};
constexpr Targets kZoomIn{1.5, 5, 0};

// The literal transcription plots every dot of the region one pixel call at a time; zoomed
// out on the large file that is the whole file, so it runs once there.
const ComposeScenario kScenarios[] = {
    {"compose 1920x1080 z1/64", &kLargeFile, 1920, 1080, 1.0f / 64, 0, 1, kZoomOut},
    {"compose 1920x1080 z1/16", &kLargeFile, 1920, 1080, 1.0f / 16, 0, 1, kZoomOut16},
    {"compose 1920x1080 z1/2", &kLargeFile, 1920, 1080, 0.5f, 0, 0, kZoomOut},
    {"compose 1920x1080 z1", &kLargeFile, 1920, 1080, 1.0f, 0, 0, kZoomIn},
    {"compose 1920x1080 z4", &kLargeFile, 1920, 1080, 4.0f, 0, 0, kZoomIn},
    {"compose 3840x2160 z1", &kLargeFile, 3840, 2160, 1.0f, 0, 0, kZoomIn},
    {"region 1920x360 z1, 1 MB file", &kSmallFile, 1920, 360, 1.0f, 0, 0, kZoomIn},
    {"region 1920x360 z1, 432 MB file", &kLargeFile, 1920, 360, 1.0f, 0, 0, kZoomIn},
    {"region 1920x360 z1, 8 GiB sparse, at 4.6 GB", &kSparseFile, 1920, 360, 1.0f, kFarLine, 0,
     kZoomIn},
};

void ComposeProduct(benchmark::State& state, const ComposeScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    // Read before the document and canvas are built, so both count in the peak. Opening the file
    // happens once and stays out of the timing.
    const int64_t heapBefore = HeapBytesInUse();
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path)) {
        state.SkipWithError("the file was refused");
        return;
    }
    const ViewState view{0, s.originY, s.zoom};
    PixelCanvas canvas(s.clientWidth, s.clientHeight);
    RunMeasured(state, heapBefore, [&] {
        ComposeChannelView(doc, view, canvas);
        benchmark::DoNotOptimize(canvas.Pixels());
    });
    // A copy, as the scenario is const and shared. The limit is one bit per client pixel and
    // channel plus 64 MiB: for 12 channels at 1920x1080 that is 3,110,400 + 67,108,864 =
    // 70,219,264 bytes.
    Targets targets = s.targets;
    targets.maxPeakBytes =
        s.file->colors * static_cast<double>(s.clientWidth) * s.clientHeight / 8 + 64.0 * (1 << 20);
    ReportTargets(state, targets);
}

void ComposeLiteral(benchmark::State& state, const ComposeScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    const ViewState view{0, s.originY, s.zoom};
    // The reference gets the path, not an open document, and returns a new canvas, so whatever it
    // does to reach the file is timed with the drawing.
    RunMeasured(state, HeapBytesInUse(), [&] {
        PixelCanvas canvas = test::ReferenceCompose(path, {}, view, s.clientWidth, s.clientHeight);
        benchmark::DoNotOptimize(canvas.Pixels());
    });
    if (s.literalIterations == 1)
        state.SetLabel("literal run once");
}

void ReadBaseline(benchmark::State& state, const ComposeScenario& s) {
    const std::string path = EnsureRipFile(*s.file);
    const RipHeader header = RipFileHeader(*s.file);
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadRegionBaseline(path, header, 0, s.originY, s.clientWidth,
                                                    s.clientHeight, s.zoom, buffer));
    }
}

}  // namespace

void RegisterComposeBenchmarks() {
    // Capturing s by reference is sound because kScenarios has static storage; a local table would
    // be gone by the time the bodies run.
    for (const ComposeScenario& s : kScenarios) {
        auto* literal = benchmark::RegisterBenchmark(
            BenchName(s.name, kLiteral).c_str(),
            [&s](benchmark::State& state) { ComposeLiteral(state, s); });
        literal->Unit(benchmark::kMillisecond)->UseRealTime();
        // Iterations needs a positive count, so 0 skips the call and the library picks the number
        // itself.
        if (s.literalIterations > 0)
            literal->Iterations(s.literalIterations);
        benchmark::RegisterBenchmark(BenchName(s.name, kProduct).c_str(),
                                     [&s](benchmark::State& state) { ComposeProduct(state, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(BenchName(s.name, kBaseline).c_str(),
                                     [&s](benchmark::State& state) { ReadBaseline(state, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace velmora::bench
