#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/number_text.h"
#include "literal_number_text.h"

// The number rules of the dialogs and the command line against their literal transcription.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (velmora::ParseInt32Text(text) != velmora::test::LiteralParseInt32Text(text))
        std::abort();
    if (velmora::ParseUInt32Text(text) != velmora::test::LiteralParseUInt32Text(text))
        std::abort();
    return 0;
}
