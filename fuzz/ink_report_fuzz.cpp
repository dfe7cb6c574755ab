#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/parallel.h"
#include "fuzz_input.h"
#include "literal_stats.h"
#include "rip_file_builder.h"
#include "stats/ink_report.h"
#include "stats/ink_stats.h"

// Counts a fuzzed RIP file (hostile headers, any length) for a fuzzed region, window, limit and
// set of load channels, with one worker and with all, and writes the three report forms. The
// two counts must agree; where the image is small enough for the literal count, they must
// equal it. A second pass reads the same bytes through a file that claims to be longer than
// it is (reads past the bytes deliver nothing), as a file that shrinks while it is counted.
// Input: region x, y, width, height (4 x I32), window width and height (2 x U16, 0 = the
// default), limit (U16, percent), load channels (U16 bit mask), then the file's bytes.

namespace {

using velmora::fuzz::FuzzInput;

constexpr int64_t kLiteralDots = 1 << 16;
constexpr int64_t kLiteralLines = 1 << 20;

class ClaimedLengthFile : public velmora::ReadableFile {
  public:
    ClaimedLengthFile(const std::vector<uint8_t>& bytes, int64_t claimed)
        : m_bytes(bytes), m_claimed(claimed) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        if (offset < 0 || count < 0 || offset >= static_cast<int64_t>(m_bytes.size()))
            return 0;
        const int64_t got = std::min<int64_t>(count, static_cast<int64_t>(m_bytes.size()) - offset);
        std::copy_n(m_bytes.data() + offset, got, static_cast<uint8_t*>(buffer));
        return got;
    }
    int64_t Length() override { return m_claimed; }

  private:
    const std::vector<uint8_t>& m_bytes;
    int64_t m_claimed;
};

class ClaimedLengthFileSystem : public velmora::PosixFileSystem {
  public:
    ClaimedLengthFileSystem(const std::vector<uint8_t>& bytes, int64_t claimed)
        : m_bytes(bytes), m_claimed(claimed) {}
    std::unique_ptr<velmora::ReadableFile> OpenRead(const std::string&) override {
        return std::make_unique<ClaimedLengthFile>(m_bytes, m_claimed);
    }

  private:
    const std::vector<uint8_t>& m_bytes;
    int64_t m_claimed;
};

// Whether the literal count, which visits every dot of the region and every padding dot of
// its lines one by one, and every line the header claims when it weighs a short file, stays
// quick.
bool FitsLiteral(const velmora::InkCounts& counts) {
    if (counts.refused)
        return true;
    if (counts.header.Height > kLiteralLines)
        return false;
    const int64_t recordDots = int64_t{counts.header.BytesPerLine} * 8;
    const int64_t perLine = std::max<int64_t>(recordDots, counts.region.width) * 3;
    // The literal walks the region, and for the checks every line of the file, each line a
    // record at a time. In floating point: a hostile header's sizes overflow 64 bits.
    const int64_t lines = std::max<int64_t>(counts.region.height, counts.header.Height);
    return static_cast<double>(lines) * static_cast<double>(perLine) * counts.header.Colors <=
               static_cast<double>(kLiteralDots) &&
           counts.tacWindow[0] >= 1 && counts.tacWindow[1] >= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    velmora::DotRect region;
    region.x = input.I32();
    region.y = input.I32();
    region.width = input.I32();
    region.height = input.I32();
    const uint16_t windowWidth = input.U16();
    const uint16_t windowHeight = input.U16();
    velmora::InkSettings settings;
    if (windowWidth != 0 && windowHeight != 0)
        settings.tacWindow = std::array<int64_t, 2>{windowWidth, windowHeight};
    settings.tacLimitPercent = input.U16();
    const uint16_t mask = input.U16();
    for (int c = 0; c < velmora::MAX_CHANNELS; ++c)
        settings.tacChannels[static_cast<size_t>(c)] = (mask >> c & 1) == 0;
    settings.dropPicolitres[0] = {1.5, 3};
    const std::vector<uint8_t> file = input.Rest();
    const std::optional<velmora::DotRect> asked =
        region.width < 0 ? std::nullopt : std::optional(region);

    const std::string path = velmora::fuzz::ScratchDir() + "/report.rip";
    velmora::test::WriteWholeFile(path, file);
    velmora::InkCounts one;
    {
        const velmora::ScopedWorkerLimit limit(1);
        one = velmora::CountInk(velmora::DefaultFileSystem(), path, settings, asked);
    }
    const velmora::InkCounts all =
        velmora::CountInk(velmora::DefaultFileSystem(), path, settings, asked);
    if (!(one == all))
        std::abort();
    if (FitsLiteral(all) && !(velmora::test::LiteralCountInk(path, settings, asked) == all))
        std::abort();
    velmora::InkReportJson(all, settings);
    velmora::InkReportCsv(all, settings);
    velmora::InkReportText(all, settings);

    ClaimedLengthFileSystem longer(file, static_cast<int64_t>(file.size()) + (1 << 20));
    const velmora::InkCounts claimed = velmora::CountInk(longer, path, settings, asked);
    if (!claimed.refused && claimed.channels != all.channels)
        std::abort();
    return 0;
}
