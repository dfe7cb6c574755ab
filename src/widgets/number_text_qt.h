#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

#include "base/number_text.h"

namespace velmora {

// The core's number rules for text that Qt holds: a dialog field, a command-line value. A
// character outside ASCII becomes bytes that no rule takes, so it is refused as junk.
inline std::optional<int32_t> ParseInt32Text(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ParseInt32Text(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

inline std::optional<uint32_t> ParseUInt32Text(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return ParseUInt32Text(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace velmora
