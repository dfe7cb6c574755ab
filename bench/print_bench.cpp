// A print that fills the page, as the printer's job composes it: the dense 4 GB file fitted to
// an A4 sheet at 600 dpi, band by band, in both views.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "bench_files.h"
#include "bench_support.h"
#include "fake_user_interaction.h"
#include "rip/velmora_doc.h"
#include "view/print_compose.h"
#include "view/print_layout.h"

namespace velmora::bench {
namespace {

// A4 less 10 mm margins all round, at 600 dpi: 190 x 277 mm.
constexpr double kPrinterDpi = 600.0;
constexpr int32_t kAreaWidth = 4488;
constexpr int32_t kAreaHeight = 6543;
// The bound on what a print holds besides its band: the channel spans of the workers' rows.
constexpr double kHeapBound = 64.0 * (1 << 20);

ScaledPicture FittedPicture(const RipHeader& header) {
    RipHeader document = header;
    document.Width = header.BytesPerLine * 8;  // as the document holds it: DotsPerLine
    return FitPagePicture(document, kAreaWidth, kAreaHeight, kPrinterDpi, kPrinterDpi);
}

void PrintProduct(benchmark::State& state, ViewMode mode, Targets targets) {
    test::FakeUserInteraction ui;
    const int64_t heapBefore = HeapBytesInUse();
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(EnsureRipFile(kDense4GbFile))) {
        state.SkipWithError("the file was refused");
        return;
    }
    const auto file = doc.m_fileSystem.OpenRead(doc.m_ripPath);
    const ScaledPicture picture =
        FitPagePicture(doc.m_header, kAreaWidth, kAreaHeight, kPrinterDpi, kPrinterDpi);
    const PrintSheet sheet = TileSheets(picture, kAreaWidth, kAreaHeight, 1).front();
    RunMeasured(state, heapBefore, [&] {
        ComposeSheetBands(doc, file.get(), mode, picture, sheet, [](int32_t, PixelCanvas& band) {
            benchmark::DoNotOptimize(band.Pixels());
            return true;
        });
    });
    const double bandBytes = 4.0 * sheet.width * kPrintBandLines;
    state.counters["band_bytes"] = bandBytes;
    state.SetLabel(std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                   " printer pixels");
    targets.maxPeakBytes = kHeapBound + bandBytes;
    ReportTargets(state, targets);
}

// What the print cannot do without, for scale: the whole records of the lines it shows, read on
// the shared workers with one pread per line; every line for the tone view, which covers them
// all.
void PrintBaseline(benchmark::State& state, ViewMode mode) {
    const std::string path = EnsureRipFile(kDense4GbFile);
    const RipHeader header = RipFileHeader(kDense4GbFile);
    const ScaledPicture picture = FittedPicture(header);
    std::vector<int64_t> lines;
    if (mode == ViewMode::Tone) {
        for (int64_t y = 0; y < header.Height; ++y)
            lines.push_back(y);
    } else {
        for (int64_t py = 0; py < picture.height; ++py) {
            lines.push_back(
                static_cast<int64_t>(std::floor(static_cast<double>(py) * picture.dotsPerPixelY)));
        }
    }
    const int64_t lineBytes = int64_t{header.Colors} * header.BytesPerLine;
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (auto _ : state) {
        std::atomic<int64_t> total{0};
        ParallelFor(static_cast<int64_t>(lines.size()), 64, [&](int64_t first, int64_t end) {
            std::vector<uint8_t> buffer(static_cast<size_t>(lineBytes));
            int64_t got = 0;
            for (int64_t i = first; i < end; ++i)
                got += ::pread(fd, buffer.data(), buffer.size(),
                               RIP_HEADER_SIZE + lines[i] * lineBytes);
            total += got;
        });
        benchmark::DoNotOptimize(total.load());
    }
    ::close(fd);
}

}  // namespace

void RegisterPrintBenchmarks() {
    struct Row {
        const char* name;
        ViewMode mode;
        Targets targets;
    };
    static const Row kRows[] = {
        // A sheet in well under the time a printer takes to draw it.
        {"print fit A4 600 dpi dots, 4 GB dense", ViewMode::Dots, {0, 0, 0, 0.5}},
        // Every dot of the file is read and weighed.
        {"print fit A4 600 dpi tone, 4 GB dense", ViewMode::Tone, {0, 0, 0, 4.0}},
    };
    for (const Row& row : kRows) {
        benchmark::RegisterBenchmark(
            BenchName(row.name, kProduct).c_str(),
            [&row](benchmark::State& state) { PrintProduct(state, row.mode, row.targets); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(
            BenchName(row.name, kBaseline).c_str(),
            [&row](benchmark::State& state) { PrintBaseline(state, row.mode); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
}

}  // namespace velmora::bench
