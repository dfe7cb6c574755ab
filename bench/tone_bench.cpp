/*
 * Measures the tone view in three settings: single frames, the building of an overview, and a
 * whole export process. The product side opens a document and draws or builds through it, while
 * the baseline side only reads record bytes with pread on the shared workers. Frames at small
 * zooms draw from an overview that is fetched before the clock starts, from memory, from the cache
 * folder or by a build, in that order. The export runs as a child process that gets its cache
 * folder through the environment, so the overview has to be stored there before the first fork.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "base/pixel_canvas.h"
#include "bench_files.h"
#include "bench_support.h"
#include "fake_user_interaction.h"
#include "rip/velmora_doc.h"
#include "view/overview_cache.h"
#include "view/tone_compose.h"
#include "view/tone_overview.h"

namespace velmora::bench {
namespace {

// 12 channels of 32,000 dots, 537,000 lines: 24 GiB, data only in its first 2,000 lines.
const RipFileShape kSparseFile{"sparse-12ch-32000x537000.rip", 12, 4000, 537000, 0, 2000};

// The frame names and the export's --size argument spell this size out as text, so a change here
// has to be made there too.
constexpr int32_t kClientWidth = 1920;
constexpr int32_t kClientHeight = 1080;

// The parallel read a draw is held to: the records' parts that `lines` lines from `firstLine`
// of `widthBytes` bytes from each record's start take, read with one pread per record on the
// shared workers, into buffers that are reused.
int64_t ParallelReadBaseline(const std::string& path, const RipHeader& header, int64_t firstLine,
                             int64_t lines, int64_t widthBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::atomic<int64_t> total{0};
    const int64_t lineBytes = int64_t{header.Colors} * header.BytesPerLine;
    // Full records of a line lie back to back, so a range of lines is then fetched with a single
    // pread into a buffer for all of it: 64 lines of 12 channels at 4,000 bytes make 3,072,000
    // bytes. A narrower window needs one pread per record, each overwriting the one before.
    const bool whole = widthBytes >= header.BytesPerLine;
    ParallelFor(lines, 64, [&](int64_t first, int64_t end) {
        std::vector<uint8_t> buffer(
            static_cast<size_t>(whole ? lineBytes * (end - first) : widthBytes));
        int64_t got = 0;
        if (whole) {
            got += ::pread(fd, buffer.data(), buffer.size(),
                           RIP_HEADER_SIZE + (firstLine + first) * lineBytes);
        } else {
            for (int64_t line = first; line < end; ++line) {
                for (int32_t c = 0; c < header.Colors; ++c) {
                    got += ::pread(fd, buffer.data(), buffer.size(),
                                   RIP_HEADER_SIZE + (firstLine + line) * lineBytes +
                                       int64_t{c} * header.BytesPerLine);
                }
            }
        }
        total += got;
    });
    ::close(fd);
    return total;
}

// The lines and bytes a window at zoom z reads: the client measured in dots, cut to the image.
struct Window {
    int64_t lines;
    int64_t widthBytes;
};
// At zoom 1/2 the client covers 3,840 dots and 2,160 lines, at 1/32 it covers 61,440 and 34,560,
// before the cut to the image. Bytes are rounded up, so that 3,841 dots take 481 bytes and the
// last dot is not lost.
Window WindowOf(const RipHeader& header, float zoom) {
    const auto dots = std::min<int64_t>(static_cast<int64_t>(kClientWidth / zoom), header.Width);
    const auto lines = std::min<int64_t>(static_cast<int64_t>(kClientHeight / zoom), header.Height);
    return {lines, (dots + 7) / 8};
}

struct Opened {
    // Declared before doc because members are initialised in order of declaration and doc is
    // constructed from it.
    test::FakeUserInteraction ui;
    CVELMORADoc doc{ui};
    std::string path;
};

// Returns null after marking the run as skipped when the document refuses the file; the caller
// then has to return without measuring.
std::unique_ptr<Opened> Open(const RipFileShape& shape, benchmark::State& state) {
    auto opened = std::make_unique<Opened>();
    opened->path = EnsureRipFile(shape);
    if (!opened->doc.OpenRipFile(opened->path)) {
        state.SkipWithError("the file was refused");
        return nullptr;
    }
    return opened;
}

// The overview of a bench file, built once per run and kept in the bench folder's cache.
const ToneOverview& OverviewOf(const RipFileShape& shape, CVELMORADoc& doc) {
    // Lives until the process ends. Each overview sits behind its own pointer, so references
    // handed out earlier stay valid when the vector grows. The search and the insertion take no
    // lock, so calls must not overlap.
    static std::vector<std::pair<std::string, std::unique_ptr<ToneOverview>>> built;
    for (const auto& [name, overview] : built) {
        if (name == shape.name)
            return *overview;
    }
    const std::string folder = BenchDataDir() + "/overviews";
    const auto file = DefaultFileSystem().OpenRead(doc.m_ripPath);
    const OverviewKey key = *OverviewKey::Of(*file);
    // The key is taken from the file as it is now, and the lookup goes by it and the header. Only
    // a miss pays for a build, whose result is stored for later processes.
    auto overview = LoadCachedOverview(folder, doc.m_header, key);
    if (!overview) {
        JobControl control;
        overview = ToneOverview::Build(*file, doc.m_header, key, control);
        StoreCachedOverview(folder, *overview);
    }
    built.emplace_back(shape.name, std::move(overview));
    return *built.back().second;
}

void ToneFrame(benchmark::State& state, const RipFileShape* shape, float zoom, bool fromOverview,
               Targets targets) {
    const auto opened = Open(*shape, state);
    if (!opened)
        return;
    // Fetched ahead of the measured part, since a first call may build the overview from the whole
    // file, which would swamp the time of a frame.
    const ToneOverview* overview = fromOverview ? &OverviewOf(*shape, opened->doc) : nullptr;
    PixelCanvas canvas(kClientWidth, kClientHeight);
    // Taken after the document, overview and canvas exist, so that their memory is already part of
    // the starting level.
    const int64_t heapBefore = HeapBytesInUse();
    RunMeasured(state, heapBefore, [&] {
        ComposeToneView(opened->doc, {0, 0, zoom}, canvas, overview);
        benchmark::DoNotOptimize(canvas.Pixels());
    });
    ReportTargets(state, targets);
}

void FrameBaseline(benchmark::State& state, const RipFileShape* shape, float zoom) {
    const std::string path = EnsureRipFile(*shape);
    const RipHeader header = RipFileHeader(*shape);
    const Window window = WindowOf(header, zoom);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ParallelReadBaseline(path, header, 0, window.lines, window.widthBytes));
    }
}

void BuildProduct(benchmark::State& state, const RipFileShape* shape) {
    const auto opened = Open(*shape, state);
    if (!opened)
        return;
    const auto file = DefaultFileSystem().OpenRead(opened->path);
    const OverviewKey key = *OverviewKey::Of(*file);
    const RipHeader& header = opened->doc.m_header;
    const int64_t heapBefore = HeapBytesInUse();
    int64_t memory = 0;
    // Calls Build directly and bypasses both the in-memory list and the cache folder, so every run
    // does the full work. The overview is freed at the end of each run; only its size is carried
    // out, and the counter shows that of the last run.
    RunMeasured(state, heapBefore, [&] {
        JobControl control;
        const auto overview = ToneOverview::Build(*file, header, key, control);
        memory = overview->MemoryBytes();
    });
    state.counters["overview_bytes"] = static_cast<double>(memory);
    // The bound below is a 32nd of these bytes, at most 512 MiB, plus 256 MiB. The cap takes over
    // once the records pass 16 GiB; for about 4 GB the 32nd is roughly 125 MB. The product is
    // formed in double, as it would not fit 32 bits.
    const double records = double{12} * shape->bytesPerLine * shape->height;
    // The overview within its bound, and the build's working memory besides it modest.
    ReportTargets(state,
                  {1.5, 0, std::min(records / 32, 512.0 * (1 << 20)) + 256.0 * (1 << 20), 0});
}

void BuildBaseline(benchmark::State& state, const RipFileShape* shape) {
    const std::string path = EnsureRipFile(*shape);
    const RipHeader header = RipFileHeader(*shape);
    for (auto _ : state) {
        // The full record width selects the branch that reads whole ranges of lines, so this is
        // every record of the file, read once per iteration.
        benchmark::DoNotOptimize(
            ParallelReadBaseline(path, header, 0, header.Height, header.BytesPerLine));
    }
}

// The whole export process, its overview cached.
void ExportProduct(benchmark::State& state) {
    const auto opened = Open(kDense4GbFile, state);
    if (!opened)
        return;
    // Makes sure the overview exists before any timing; the second call below finds it in memory
    // and only copies it out to the export's own cache folder.
    OverviewOf(kDense4GbFile, opened->doc);
    const std::string cache = BenchDataDir() + "/export-cache";
    const std::string output = BenchDataDir() + "/export.png";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    StoreCachedOverview(cache + "/velmora", OverviewOf(kDense4GbFile, opened->doc));
    for (auto _ : state) {
        const pid_t child = ::fork();
        // execl returns only when it fails. _exit then ends the child without running the exit
        // handlers inherited from the benchmark, and 127 tells the parent that nothing was
        // exported.
        if (child == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(VELMORA_EXECUTABLE, "velmora", "--export", output.c_str(), "--view", "tone",
                    "--zoom", "1/64", "--size", "1920x1080", opened->path.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal has no exit status, so it is tested for a normal exit first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the export failed");
    }
    ReportTargets(state, {0.75, 0, 0, 0});
}

}  // namespace

void RegisterToneBenchmarks() {
    struct Frame {
        const char* name;
        const RipFileShape* shape;
        float zoom;
        bool fromOverview;
        Targets targets;
    };
    // Static because the registered lambdas hold references to these rows and run after this
    // function has returned.
    static const Frame kFrames[] = {
        {"tone 1920x1080 z1/2, 4 GB dense", &kDense4GbFile, 0.5f, false, {1.5, 0, 0, 0}},
        {"tone 1920x1080 z1/8, 4 GB dense", &kDense4GbFile, 1.0f / 8, false, {1.5, 0, 0, 0}},
        {"tone 1920x1080 z1/16, 4 GB dense", &kDense4GbFile, 1.0f / 16, false, {1.5, 0, 0, 0}},
        {"tone 1920x1080 z1/32 overview, 4 GB dense",
         &kDense4GbFile,
         1.0f / 32,
         true,
         {0, 0, 0, 0.020}},
        {"tone 1920x1080 z1/64 overview, 4 GB dense",
         &kDense4GbFile,
         1.0f / 64,
         true,
         {0, 0, 0, 0.020}},
        {"tone 1920x1080 z1/32 overview, 24 GiB sparse",
         &kSparseFile,
         1.0f / 32,
         true,
         {0, 0, 0, 0.020}},
        {"tone 1920x1080 z1/64 overview, 24 GiB sparse",
         &kSparseFile,
         1.0f / 64,
         true,
         {0, 0, 0, 0.020}},
    };
    for (const Frame& frame : kFrames) {
        benchmark::RegisterBenchmark(BenchName(frame.name, kProduct).c_str(),
                                     [&frame](benchmark::State& state) {
                                         ToneFrame(state, frame.shape, frame.zoom,
                                                   frame.fromOverview, frame.targets);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Frames drawn from an overview get no baseline: reading all the records of their window
        // is the very work the overview spares them.
        if (!frame.fromOverview) {
            benchmark::RegisterBenchmark(BenchName(frame.name, kBaseline).c_str(),
                                         [&frame](benchmark::State& state) {
                                             FrameBaseline(state, frame.shape, frame.zoom);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    // Few fixed iterations, since every one goes through the whole file. Product and baseline
    // share the scenario name and differ in the second argument of BenchName, so the two strings
    // have to stay the same.
    benchmark::RegisterBenchmark(
        BenchName("overview build, 4 GB dense", kProduct).c_str(),
        [](benchmark::State& state) { BuildProduct(state, &kDense4GbFile); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark(
        BenchName("overview build, 4 GB dense", kBaseline).c_str(),
        [](benchmark::State& state) { BuildBaseline(state, &kDense4GbFile); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    // Each iteration covers process start, drawing and writing the image, because the parent waits
    // for the child inside the timed loop.
    benchmark::RegisterBenchmark(
        BenchName("export --view tone z1/64 process, overview cached", kProduct).c_str(),
        ExportProduct)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    // What the dot view would read for that window: the records of 69,120 lines, whole.
    benchmark::RegisterBenchmark(
        BenchName("export --view tone z1/64 process, overview cached", kBaseline).c_str(),
        [](benchmark::State& state) { FrameBaseline(state, &kDense4GbFile, 1.0f / 64); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace velmora::bench
