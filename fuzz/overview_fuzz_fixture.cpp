#include "overview_fuzz_fixture.h"

namespace velmora::fuzz {

RipHeader OverviewHeader() {
    RipHeader header;
    header.BytesPerLine = 256;
    header.Width = 2040;
    header.Height = 1000;
    header.Colors = 2;
    return header;
}

OverviewKey OverviewKeyOfFixture() {
    return {0x801, 123456, 48 + 2 * 256 * 1000, 1767000000000000000};
}

void FixOverviewChecksum(std::vector<uint8_t>& bytes) {
    // FNV-1a, 64 bits, little-endian: the cache form's checksum as the format states it.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(hash >> (8 * i));
}

}  // namespace velmora::fuzz
