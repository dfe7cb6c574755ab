#include "case_name.h"

#include <cstdio>

namespace velmora::test {

std::string TextCaseName(std::string_view text) {
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters and digits never give '_', so the underscores around each spelled-out
        // character keep distinct texts apart.
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
            (byte >= 'A' && byte <= 'Z')) {
            name += c;
            continue;
        }
        switch (c) {
            case ' ':
                name += "_Space_";
                break;
            case '\t':
                name += "_Tab_";
                break;
            case '\n':
                name += "_Newline_";
                break;
            case '-':
                name += "_Minus_";
                break;
            case '+':
                name += "_Plus_";
                break;
            case '.':
                name += "_Dot_";
                break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "_X%02X_", byte);
                name += hex;
            }
        }
    }
    return name;
}

}  // namespace velmora::test
