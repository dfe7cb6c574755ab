#pragma once

#include <cstdint>
#include <vector>

#include "rip/rip_header.h"
#include "view/tone_overview.h"

namespace velmora::fuzz {

// The file the overview cache fuzzer's entries claim to describe: 2 channels of 2040 x 1000
// dots (the last block column and row cut short), and its key.
RipHeader OverviewHeader();
OverviewKey OverviewKeyOfFixture();
// Rewrites the checksums of the cache form's levels and fields as they stand.
void FixOverviewChecksum(std::vector<uint8_t>& bytes);

}  // namespace velmora::fuzz
