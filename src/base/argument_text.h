#pragma once

#include <string>
#include <string_view>

namespace velmora {

// An argument or a file name as the file system gives its bytes, as UTF-16 text: what is
// well-formed UTF-8 decodes as such, and each byte that is not becomes U+DC80 + its value (a
// lone surrogate, which no text decodes to). ArgumentBytes gives back exactly the bytes, so a
// name that is no valid text passes through a text parser unharmed; a decoder that puts
// U+FFFD in place of such bytes loses the name.
std::u16string ArgumentUtf16(std::string_view bytes);
std::string ArgumentBytes(std::u16string_view text);

}  // namespace velmora
