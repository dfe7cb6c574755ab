#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/file_layer.h"
#include "bench_files.h"
#include "bench_support.h"
#include "dialogs/header_rewrite.h"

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

// The yardstick is cp alone, which leaves its copy in the page cache; the rewrite
// also flushes its copy and renames it over the original (whose storage is then freed), so
// the second yardstick takes those same steps by hand. %FILE% and %COPY% stand for the paths;
// a copy left behind is removed outside the timing.
struct RewriteScenario {
    const char* name;
    const char* baseline;
};
constexpr RewriteScenario kScenarios[] = {
    {"rewrite 1GiB vs cp", "cp --reflink=auto '%FILE%' '%COPY%'"},
    {"rewrite 1GiB vs cp+sync+mv",
     "cp --reflink=auto '%FILE%' '%COPY%' && sync --data '%COPY%' && mv '%COPY%' '%FILE%'"},
};

std::string Substitute(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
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
                                             Substitute(Substitute(s.baseline, "%FILE%", path),
                                                        "%COPY%", copy);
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
