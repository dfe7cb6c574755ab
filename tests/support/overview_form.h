#pragma once

#include <cstdint>
#include <vector>

#include "rip/rip_header.h"

namespace velmora::test {

// Rewrites the checksums of an overview's cache form (each level's, then the fields') as the
// form defines them, over whatever the bytes hold, for an overview of a file of `header`: so
// that a test or a fuzzer reaches the checks behind them.
void SealOverviewForm(std::vector<uint8_t>& bytes, const RipHeader& header);

}  // namespace velmora::test
