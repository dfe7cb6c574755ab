#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/argument_text.h"

// Any bytes of an argument come back unchanged from the text the parser is given.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = velmora::ArgumentUtf16(bytes);
    if (text.size() > bytes.size() || velmora::ArgumentBytes(text) != bytes)
        std::abort();
    return 0;
}
