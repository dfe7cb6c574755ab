#include <cstdint>
#include <cstdlib>
#include <vector>

#include "overview_fuzz_fixture.h"
#include "view/tone_overview.h"

// The overview cache's reader on any bytes. A first byte with its low bit set has the
// checksums fixed up over the rest, so that the fields behind them are reached too. Whatever the
// reader accepts must write back to the same bytes and give counts no larger than their blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) != 0)
        velmora::fuzz::FixOverviewChecksum(bytes);
    const velmora::RipHeader header = velmora::fuzz::OverviewHeader();
    const auto overview = velmora::ToneOverview::Parse(bytes.data(), bytes.size(), header,
                                                       velmora::fuzz::OverviewKeyOfFixture());
    if (!overview)
        return 0;
    if (overview->Serialize() != bytes)
        std::abort();
    for (int64_t blockSize : {int64_t{32}, int64_t{64}, int64_t{128}, int64_t{512}}) {
        const velmora::BlockGeometry geometry{blockSize, header.Width, header.Height};
        std::vector<velmora::BlockCounts> counts;
        overview->Count(geometry, 0, geometry.Rows(), 0, geometry.Columns(), {0, 1}, counts);
        for (const velmora::BlockCounts& channel : counts) {
            for (int64_t row = 0; row < channel.rows; ++row) {
                for (int64_t column = 0; column < channel.columns; ++column) {
                    if (static_cast<int64_t>(channel.At(row, column)) >
                        geometry.InsideDots(row, column))
                        std::abort();
                }
            }
        }
    }
    return 0;
}
