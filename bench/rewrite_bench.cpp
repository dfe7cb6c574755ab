#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bench_files.h"
#include "bench_support.h"
#include "dialogs/header_rewrite.h"
#include "rip/file_layer.h"

namespace velmora::bench {
namespace {

constexpr int64_t kFileLength = 1ll << 30;

std::string RewriteFile() {
    // Dense data: a sparse file would let the copy skip holes that a real file has not.
    return EnsureSparseFile("rewrite-1g.rip", kFileLength, kFileLength);
}

void RunShell(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// cp alone leaves its copy in the page cache; the rewrite flushes its copy to the disk before
// the rename, so the second yardstick flushes the copy too.
struct RewriteScenario {
    const char* name;
    const char* baselineAfterCopy;
};
constexpr RewriteScenario kScenarios[] = {
    {"rewrite 1GiB vs cp", ""},
    {"rewrite 1GiB vs cp+sync", " && sync --data '%COPY%'"},
};

std::string WithCopyPath(std::string text, const std::string& copy) {
    for (size_t at = text.find("%COPY%"); at != std::string::npos; at = text.find("%COPY%"))
        text.replace(at, 6, copy);
    return text;
}

}  // namespace

void RegisterRewriteBenchmarks() {
    for (const RewriteScenario& s : kScenarios) {
        benchmark::RegisterBenchmark(
            BenchName(s.name, kProduct).c_str(),
            [](benchmark::State& state) {
                const std::string path = RewriteFile();
                const int64_t heapBefore = HeapBytesInUse();
                int32_t dpi = 300;
                RunMeasured(state, heapBefore, [&] {
                    ++dpi;
                    if (!RewriteHeaderWords(DefaultFileSystem(), path, 0x50495200, dpi, dpi)) {
                        state.SkipWithError("rewrite failed");
                    }
                });
                ReportTargets(state, Targets{1.2});
            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(BenchName(s.name, kBaseline).c_str(),
                                     [s](benchmark::State& state) {
                                         const std::string path = RewriteFile();
                                         const std::string copy = path + ".cp";
                                         const std::string command =
                                             "cp --reflink=auto '" + path + "' '" + copy + "'" +
                                             WithCopyPath(s.baselineAfterCopy, copy);
                                         for (auto _ : state) {
                                             RunShell(command);
                                             state.PauseTiming();
                                             std::remove(copy.c_str());
                                             state.ResumeTiming();
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
}

}  // namespace velmora::bench
