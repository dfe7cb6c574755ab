#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// Whole numbers typed by a user, read one way by the dialogs' fields and by the command line:
// blanks (spaces and tabs, no other white space) before and after, an optional "+" or "-",
// then at least one decimal digit 0 to 9, and nothing else: no hexadecimal, no digit of another
// script, no byte of a UTF-8 sequence. Empty when the text breaks these rules (an empty or
// all-blank text included) or the value falls outside the type.
// The signed form takes -2147483648 to 2147483647.
std::optional<int32_t> ParseInt32Text(std::string_view text);
// 0 to 4294967295; a minus sign is refused, "-0" included.
std::optional<uint32_t> ParseUInt32Text(std::string_view text);

// The run of decimal digits that starts at text[start] (none when start is at the end or at
// another character): its value, held at `cap` once it reaches it so that a run of any length
// cannot overflow, and the index just past the run.
struct DigitRun {
    uint64_t value = 0;
    size_t end = 0;
};
DigitRun ReadDigitRun(std::string_view text, size_t start, uint64_t cap);

}  // namespace velmora
