#include <string>

#include "base/file_layer.h"
#include "bench_files.h"
#include "bench_support.h"
#include "probe/readout.h"
#include "rip/region_reader.h"

namespace velmora::bench {
namespace {

// The compose suite's 8 GiB sparse file (the same name, so one copy serves both): 12 channels
// of 1920 dots, data only around line 1,600,000, 4.6 GB into the file.
constexpr int32_t kFarLine = 1600000;
const RipFileShape kSparseFile{"sparse-12ch-1920x2982616.rip", 12, 240, 2982616, kFarLine, 2200};

struct ReadoutScenario {
    const char* name;
    float zoom;
};

// One update of the readout as the window makes it when the pointer moves: the file opened,
// every channel's dot (below zoom 1 its whole block) read, the file closed.
void RunReadout(benchmark::State& state, const ReadoutScenario& scenario) {
    const std::string path = EnsureRipFile(kSparseFile);
    RipHeader header = RipFileHeader(kSparseFile);
    ReadoutLayout layout;
    const ViewState view{0, kFarLine, scenario.zoom};
    int32_t px = 0;
    for (auto _ : state) {
        const auto file = DefaultFileSystem().OpenRead(path);
        px = (px + 7) % 1000;
        benchmark::DoNotOptimize(ReadCursor(file.get(), header, layout, view, 1000, 800, px, 17));
    }
    Targets targets;
    targets.maxSeconds = 0.001;
    ReportTargets(state, targets);
    state.SetLabel("one pointer move, any file size");
}

constexpr ReadoutScenario kScenarios[] = {
    {"readout 8GB sparse zoom 1", 1.0f},
    {"readout 8GB sparse zoom 1/64", 1.0f / 64},
};

}  // namespace

void RegisterReadoutBenchmarks() {
    for (const ReadoutScenario& s : kScenarios) {
        benchmark::RegisterBenchmark(BenchName(s.name, kProduct).c_str(),
                                     [&s](benchmark::State& state) { RunReadout(state, s); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

}  // namespace velmora::bench
