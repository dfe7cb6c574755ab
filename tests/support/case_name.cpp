#include "case_name.h"

#include <cmath>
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
    // Digits alone would pass for a case's index (ctest's test discovery shows the value in
    // place of an index); a leading '_' comes from no other text.
    if (name.find_first_not_of("0123456789") == std::string::npos)
        name.insert(0, "_");
    return name;
}

std::string ZoomCaseName(float zoom) {
    if (zoom >= 1 && std::floor(zoom) == zoom)
        return "Zoom" + std::to_string(static_cast<int>(zoom));
    if (zoom > 0 && zoom < 1 && std::floor(1 / zoom) == 1 / zoom)
        return "Zoom1Over" + std::to_string(static_cast<int>(1 / zoom));
    return "Zoom" + TextCaseName(std::to_string(zoom));
}

}  // namespace velmora::test
