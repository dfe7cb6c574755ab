/*
 * Supplies one fixed header and key, and seals cache bytes against that same header.
 */
#include "overview_fuzz_fixture.h"

#include "overview_form.h"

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
    return {0x801,
            123456,
            48 + 2 * 256 * 1000,
            1767000000000000000,
            1767000000500000000,
            0x5EEDC0DE12345678};
}

void FixOverviewChecksum(std::vector<uint8_t>& bytes) {
    test::SealOverviewForm(bytes, OverviewHeader());
}

}  // namespace velmora::fuzz
