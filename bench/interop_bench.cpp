#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "bench_files.h"
#include "bench_support.h"
#include "bounded_run.h"
#include "interop/rip_pack.h"
#include "interop/separation_export.h"
#include "rip/rip_header.h"
#include "rip_file_builder.h"
#include "run_program.h"
#include "separation_files.h"
#include "view/overview_cache.h"
#include "view/tone_overview.h"

namespace velmora::bench {
namespace {

// A page as a wide-format RIP sends it, four inks at 720 dpi, and a screenful of dense data.
const RipFileShape kPage{"page-4ch-6120x7920.rip", 4, 765, 7920, 0, 7920};
const RipFileShape kScreen{"dense-4ch-1920x1080.rip", 4, 240, 1080, 0, 1080};
constexpr const char* kImageMagick = "/usr/bin/convert";

std::string PageSeparation(int channel, SeparationFormat format) {
    const std::string folder = BenchDataDir() + "/page-separations";
    const std::string path = folder + "/" + SeparationFileName(channel, format, 1);
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder);
        if (ExportSeparations(DefaultFileSystem(), EnsureRipFile(kPage), folder, format,
                              std::nullopt)) {
            return {};
        }
    }
    return path;
}

void RunOrFail(benchmark::State& state, const std::string& program,
               const std::vector<std::string>& arguments) {
    const test::ProgramOutcome outcome = test::RunProgram(program, arguments);
    if (outcome.exitCode != 0)
        state.SkipWithError((program + " failed: " + outcome.err).c_str());
}

std::string Scratch(const std::string& name) {
    return BenchDataDir() + "/" + name;
}

void Register(const std::string& scenario, const char* role, void (*body)(benchmark::State& state),
              int iterations) {
    benchmark::RegisterBenchmark(BenchName(scenario, role).c_str(), body)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(iterations);
}

// A file manager's thumbnail of `shape` at its "large" size, the whole process, with the cache
// folder `cache` ("" for an empty one): its peak resident memory is the row's peak.
void ThumbnailRow(benchmark::State& state, const RipFileShape& shape, const std::string& cache) {
    const std::string in = EnsureRipFile(shape);
    const std::string folder = cache.empty() ? Scratch("thumbnail-cache-empty") : cache;
    if (cache.empty())
        std::filesystem::remove_all(folder);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    long peakKiB = 0;
    for (auto _ : state) {
        const test::BoundedOutcome outcome = test::RunBounded(
            VELMORA_EXECUTABLE, {"--thumbnail", "256", in, Scratch("thumbnail.png")}, 60,
            int64_t{64} << 30);
        if (outcome.exitCode != 0)
            state.SkipWithError(("thumbnail failed: " + outcome.err).c_str());
        peakKiB = std::max(peakKiB, outcome.maxResidentKiB);
    }
    unsetenv("XDG_CACHE_HOME");
    state.counters["peak_bytes"] = static_cast<double>(peakKiB) * 1024;
    Targets targets;
    targets.maxSeconds = 1.0;
    targets.maxPeakBytes = 256 << 20;
    ReportTargets(state, targets);
    state.SetLabel(cache.empty() ? "whole process, sampled; peak resident"
                                 : "whole process, cached overview; peak resident");
}

// The cache folder holding the overview of `shape`, built once.
std::string CachedOverviewFolder(const RipFileShape& shape) {
    const std::string folder = Scratch("thumbnail-cache");
    const std::string path = EnsureRipFile(shape);
    const auto file = DefaultFileSystem().OpenRead(path);
    const std::optional<OverviewKey> found = file ? OverviewKey::Of(*file) : std::nullopt;
    if (!found)
        return folder;
    const OverviewKey& key = *found;
    // One bit per pixel: the header's Width is DotsPerLine already.
    const RipHeader header = RipFileHeader(shape);
    if (LoadCachedOverview(folder + "/velmora", header, key))
        return folder;
    JobControl control;
    if (auto built = ToneOverview::Build(*file, header, key, control))
        StoreCachedOverview(folder + "/velmora", *built);
    return folder;
}

// The worst a file of 1 MiB may ask of the separations export: records of one byte, twelve
// inks, and as many blank lines past its end as it may claim.
std::string HostileExportInput() {
    const std::string path = Scratch("hostile-export.rip");
    if (!std::filesystem::exists(path)) {
        const int32_t lineBytes = 12;
        test::RipFileBuilder rip(12, 1, 0);
        rip.Header().Width = 8;
        const int64_t held = (int64_t{1} << 20) - RIP_HEADER_SIZE;
        rip.Header().Height = static_cast<int32_t>((2 * held + kMaxMissingBytes) / lineBytes);
        std::vector<uint8_t> bytes = rip.Bytes();
        for (int64_t i = 0; i < held; ++i)
            bytes.push_back(static_cast<uint8_t>(i * 2654435761u >> 13));
        test::WriteWholeFile(path, bytes);
    }
    return path;
}

// The worst a TIFF of 1 MiB may ask of the pack: blank Group 4 lines (a bit each) padded to
// 1 MiB, claiming the largest page the size limit lets through.
std::string HostilePackInput() {
    const std::string path = Scratch("hostile-pack.tif");
    if (!std::filesystem::exists(path)) {
        const int32_t width = 16384;
        const int64_t allowed = kPackBaseBytes + kPackSizeRatio * (int64_t{1} << 20);
        const int32_t height = static_cast<int32_t>((allowed - RIP_HEADER_SIZE) / (width / 8));
        test::WriteTiff(path, test::RandomSeparation(width, height, 1, 0),
                        {1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, {}, {}, RESUNIT_INCH});
        std::filesystem::resize_file(path, int64_t{1} << 20);
    }
    return path;
}

}  // namespace

void RegisterInteropBenchmarks() {
    // The thumbnailer on the files a file manager may list: at most a second each, however
    // large, with or without the window's overview in the cache.
    Register(
        "thumbnail 256 dense 4.3 GB uncached", kProduct,
        [](benchmark::State& state) { ThumbnailRow(state, kDense4GbFile, ""); }, 3);
    Register(
        "thumbnail 256 dense 4.3 GB cached", kProduct,
        [](benchmark::State& state) {
            ThumbnailRow(state, kDense4GbFile, CachedOverviewFolder(kDense4GbFile));
        },
        3);
    Register(
        "thumbnail 256 sparse 24 GiB uncached", kProduct,
        [](benchmark::State& state) { ThumbnailRow(state, kSparse24GiBFile, ""); }, 3);

    // A hostile file of 1 MiB, the whole process: the export writes what its header may
    // claim within the limit, the pack the largest page its limit allows, both in under 1 s.
    Register(
        "export-separations hostile 1 MiB", kProduct,
        [](benchmark::State& state) {
            const std::string in = HostileExportInput();
            for (auto _ : state) {
                RunOrFail(state, VELMORA_EXECUTABLE,
                          {"--export-separations", Scratch("hostile-separations"), in});
            }
            Targets targets;
            targets.maxSeconds = 1.0;
            ReportTargets(state, targets);
            state.SetLabel("whole process, 12 inks");
        },
        3);
    Register(
        "pack hostile 1 MiB Group 4 TIFF", kProduct,
        [](benchmark::State& state) {
            const std::string in = HostilePackInput();
            for (auto _ : state)
                RunOrFail(state, VELMORA_EXECUTABLE, {"--pack", Scratch("hostile.rip"), in});
            Targets targets;
            targets.maxSeconds = 1.0;
            ReportTargets(state, targets);
            state.SetLabel("whole process, at the size limit");
        },
        3);

    // The pack streams four PBMs into a RIP file and forces it to the device before the
    // rename; the yardstick copies the same bytes with dd and forces them too.
    const std::string pack = "pack 4ch 6120x7920 from PBM";
    Register(
        pack, kProduct,
        [](benchmark::State& state) {
            std::vector<std::string> separations;
            for (int c = 0; c < kPage.colors; ++c)
                separations.push_back(PageSeparation(c, SeparationFormat::kPbm));
            const int64_t heapBefore = HeapBytesInUse();
            RunMeasured(state, heapBefore, [&] {
                if (PackRipFile(DefaultFileSystem(), Scratch("packed.rip"), separations, {}))
                    state.SkipWithError("pack failed");
            });
            Targets targets;
            targets.maxVsBaseline = 1.0 / 0.8;
            targets.maxPeakBytes = 16 << 20;
            ReportTargets(state, targets);
            state.SetLabel("throughput >= 0.8 x dd");
        },
        5);
    Register(
        pack, kBaseline,
        [](benchmark::State& state) {
            const std::string in = EnsureRipFile(kPage);
            for (auto _ : state) {
                RunOrFail(state, "/bin/dd",
                          {"if=" + in, "of=" + Scratch("copied.rip"), "bs=1M", "conv=fdatasync",
                           "status=none"});
            }
            state.SetLabel("dd bs=1M conv=fdatasync");
        },
        5);

    // The whole process, as a script runs it: start, open, compose, write the PNG.
    Register(
        "export png 1920x1080 dense", kProduct,
        [](benchmark::State& state) {
            const std::string in = EnsureRipFile(kScreen);
            for (auto _ : state) {
                RunOrFail(state, VELMORA_EXECUTABLE,
                          {"--export", Scratch("screen.png"), "--size", "1920x1080", in});
            }
            Targets targets;
            targets.maxSeconds = 0.15;
            ReportTargets(state, targets);
            state.SetLabel("whole process");
        },
        10);

    // Against ImageMagick writing just one of the page's four separations as PNG.
    if (::access(kImageMagick, X_OK) != 0)
        return;
    const std::string page = "export png 6120x7920 4ch vs ImageMagick 1 sep";
    Register(
        page, kProduct,
        [](benchmark::State& state) {
            const std::string in = EnsureRipFile(kPage);
            for (auto _ : state) {
                RunOrFail(state, VELMORA_EXECUTABLE,
                          {"--export", Scratch("page.png"), "--size", "6120x7920", in});
            }
            Targets targets;
            targets.maxVsBaseline = 0.35;
            ReportTargets(state, targets);
            state.SetLabel("whole process, 4 inks");
        },
        3);
    Register(
        page, kBaseline,
        [](benchmark::State& state) {
            const std::string in = PageSeparation(0, SeparationFormat::kPbm);
            for (auto _ : state)
                RunOrFail(state, kImageMagick, {in, Scratch("K.png")});
            state.SetLabel("convert K.pbm K.png");
        },
        3);
}

}  // namespace velmora::bench
