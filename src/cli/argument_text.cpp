#include <cstdint>

#include "cli/cli.h"

namespace velmora {
namespace {

// U+DC80 ... U+DCFF: lone low surrogates, which no valid UTF-8 decodes to, so each can stand
// for the one byte of a name that is no valid text.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when there is none:
// no overlong form, no surrogate, nothing past U+10FFFF.
size_t SequenceLength(const std::string& bytes, size_t at, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < minimum || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

}  // namespace

QString ArgumentText(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const size_t length = SequenceLength(bytes, at, codePoint);
        if (length == 0) {
            text.append(QChar(kEscapeBase + static_cast<uint8_t>(bytes[at])));
            ++at;
        } else {
            text.append(QString::fromUcs4(&codePoint, 1));
            at += length;
        }
    }
    return text;
}

std::string PathBytes(const QString& text) {
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
            continue;
        }
        // Everything else is text: a surrogate pair goes with its partner.
        const qsizetype count =
            QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        bytes += text.mid(i, count).toStdString();
        i += count - 1;
    }
    return bytes;
}

}  // namespace velmora
