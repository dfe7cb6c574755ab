#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Turns an entered text into a number; never fails. After upper-casing a to z, a text longer
// than two characters that starts with "0X" is read as hexadecimal without validation: each
// character after the prefix adds its value (c - 55 for codes above '@', c - 48 otherwise,
// codes read as signed 8-bit, so G to Z give 16 to 35 and bytes 0x80 to 0xFF negative values)
// at its weight, wrapping to 32 bits, so only the last eight characters count. Any other text
// is read as atoi reads it (leading white space, optional sign, digits up to the first other
// character, 0 without digits), saturating at the 32-bit limits.
int32_t ParseFieldNumber(std::string text);

}  // namespace velmora
