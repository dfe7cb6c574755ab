#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::test {

// A slow transcription of the number rules of the dialogs and the command line, as written:
// cut the blanks (space, tab) from both ends, take one optional sign, demand a non-empty run of
// the digits 0 to 9 and nothing else, and compare the digits without their leading zeros
// against the limit written out in decimal, as text. No arithmetic runs before the text is
// known to fit.
std::optional<int32_t> LiteralParseInt32Text(const std::string& text);
std::optional<uint32_t> LiteralParseUInt32Text(const std::string& text);

}  // namespace velmora::test
