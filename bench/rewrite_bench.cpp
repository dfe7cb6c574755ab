#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/file_layer.h"
#include "bench_files.h"
#include "bench_support.h"
#include "dialogs/header_rewrite.h"

namespace velmora::bench {
namespace {

// 2.6 GB, as large a RIP file as a wide printer gets, with data in its first MiB only: the
// patch must take the same milliseconds whatever the size, so the holes cost it nothing.
constexpr int64_t kFileLength = 2'600'000'000;
constexpr int64_t kDataBytes = 1 << 20;
constexpr int kIterations = 20;

std::string PatchFile() {
    return EnsureSparseFile("patch-2600m.rip", kFileLength, kDataBytes);
}

// The yardstick writes twelve bytes in place with dd and forces them to the device, as the
// patch does; the patch also reads the header before and after.
std::string BaselineCommand(const std::string& path) {
    return "printf 'RIP-HEADER12' | dd of='" + path +
           "' bs=12 count=1 conv=notrunc,fdatasync status=none";
}

}  // namespace

void RegisterRewriteBenchmarks() {
    constexpr const char* kScenario = "header patch 2.6GB sparse";
    benchmark::RegisterBenchmark(
        BenchName(kScenario, kProduct).c_str(),
        [](benchmark::State& state) {
            const std::string path = PatchFile();
            const int64_t heapBefore = HeapBytesInUse();
            int32_t dpi = 300;
            RunMeasured(state, heapBefore, [&] {
                // A new value every time, so every run writes.
                ++dpi;
                if (RewriteHeaderWords(DefaultFileSystem(), path, {0x50495200, dpi, dpi}) !=
                    HeaderPatchResult::Ok) {
                    state.SkipWithError("patch failed");
                }
            });
            Targets targets;
            targets.maxSeconds = 0.010;
            ReportTargets(state, targets);
            state.SetLabel("milliseconds on any size");
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(kIterations);
    benchmark::RegisterBenchmark(BenchName(kScenario, kBaseline).c_str(),
                                 [](benchmark::State& state) {
                                     const std::string command = BaselineCommand(PatchFile());
                                     for (auto _ : state) {
                                         if (std::system(command.c_str()) != 0)
                                             throw std::runtime_error("failed: " + command);
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(kIterations);
}

}  // namespace velmora::bench
