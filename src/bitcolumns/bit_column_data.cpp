#include "bitcolumns/bit_column_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "base/file_layer.h"
#include "res/messages.h"

namespace velmora {

int32_t BitColumnData::ShownRowBytes() const {
    return std::clamp(m_rowBytes, 0, kMaxShownRowBytes);
}

BitColumnRefusal LoadBitColumnData(FileSystem& fileSystem, const std::string& path,
                                   int32_t rowBytes, int32_t offsetBytes, BitColumnData& data) {
    data.m_rowBytes = rowBytes;
    data.m_offsetBytes = offsetBytes;
    if (rowBytes < 1)
        return BitColumnRefusal::kRowBytesBelowOne;
    if (offsetBytes < 0 || offsetBytes > rowBytes)
        return BitColumnRefusal::kOffsetOutOfRange;

    const std::unique_ptr<ReadableFile> file = fileSystem.OpenRead(path);
    if (!file)
        return BitColumnRefusal::kCannotOpen;
    const int64_t length = file->Length();
    if (length < 0)
        return BitColumnRefusal::kCannotOpen;

    // One row less than the file holds leaves room for an offset of up to one row, so every
    // column lies inside the file.
    const int64_t rowCount = std::min<int64_t>(length / rowBytes - 1, kMaxBitColumns);
    const int64_t columns = std::max<int64_t>(rowCount, 0);
    const int64_t shownRowBytes = data.ShownRowBytes();
    // At most kMaxBitColumns x kMaxShownRowBytes bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(columns * shownRowBytes));
    // A short or failed read leaves the undelivered bytes zero; they show as clear bits.
    if (shownRowBytes == rowBytes) {
        file->ReadAt(offsetBytes, bytes.data(), columns * shownRowBytes);
    } else {
        for (int64_t i = 0; i < columns; ++i) {
            file->ReadAt(offsetBytes + i * rowBytes, bytes.data() + i * shownRowBytes,
                         shownRowBytes);
        }
    }

    data.m_dataLength = length;
    data.m_rowCount = static_cast<int32_t>(rowCount);
    data.m_data = std::move(bytes);
    return BitColumnRefusal::kNone;
}

int64_t BitColumnTotal(int64_t length, int32_t rowBytes) {
    if (rowBytes < 1)
        return 0;
    return std::max<int64_t>(length / rowBytes - 1, 0);
}

BitColumnPosition ClampBitColumnPosition(BitColumnPosition position, int64_t length) {
    position.rowBytes = std::max(position.rowBytes, 1);
    position.offsetBytes =
        std::clamp<int64_t>(position.offsetBytes, 0, std::max<int64_t>(length, 0));
    position.firstColumn =
        std::clamp<int64_t>(position.firstColumn, 0,
                            std::max<int64_t>(BitColumnTotal(length, position.rowBytes) - 1, 0));
    position.firstByte = std::clamp<int64_t>(position.firstByte, 0, position.rowBytes - 1);
    return position;
}

std::optional<BitColumnHit> BitColumnHitAt(const BitColumnPosition& position, int32_t pixelSize,
                                           int64_t x, int64_t y, int64_t length) {
    if (x < 0 || y < 0 || pixelSize < 1 || position.rowBytes < 1)
        return std::nullopt;
    const int64_t column = position.firstColumn + x / pixelSize;
    const int64_t bitRow = y / pixelSize;
    const int64_t byte = position.firstByte + bitRow / 8;
    if (byte >= position.rowBytes || column >= BitColumnTotal(length, position.rowBytes))
        return std::nullopt;
    // Columns stop a row short of the end, so only an offset past the row bytes reaches out.
    const int64_t offset = position.offsetBytes + column * position.rowBytes + byte;
    if (offset >= length)
        return std::nullopt;
    return BitColumnHit{offset, static_cast<int32_t>(bitRow % 8)};
}

bool LoadBitColumnWindow(ReadableFile& file, const BitColumnPosition& position, int32_t width,
                         int32_t height, BitColumnData& data) {
    if (position.rowBytes < 1 || position.offsetBytes < 0 || position.firstColumn < 0 ||
        position.firstByte < 0 || position.firstByte >= position.rowBytes) {
        return false;
    }
    const int64_t length = std::max<int64_t>(file.Length(), 0);
    const int64_t total = BitColumnTotal(length, position.rowBytes);
    const int64_t columns = std::clamp<int64_t>(
        total - position.firstColumn, 0, std::min<int64_t>(std::max(width, 0), kMaxBitColumns));
    // Past the client's bottom no byte is seen: a shorter row keeps the strip out of sight.
    const int64_t rest = position.rowBytes - position.firstByte;
    const int64_t seen = int64_t{std::max(height, 0)} / 8 + 1;
    const auto rowBytes = static_cast<int32_t>(std::min(rest, seen));
    BitColumnData window;
    window.m_rowBytes = rowBytes;
    window.m_offsetBytes = 0;
    window.m_dataLength = length;
    window.m_rowCount = static_cast<int32_t>(columns);
    const int64_t stride = window.ShownRowBytes();
    std::vector<uint8_t> bytes(static_cast<size_t>(columns * stride), 0);
    for (int64_t i = 0; i < columns; ++i) {
        const int64_t at = position.offsetBytes + (position.firstColumn + i) * position.rowBytes +
                           position.firstByte;
        file.ReadAt(at, bytes.data() + i * stride, stride);
    }
    window.m_data = std::move(bytes);
    data = std::move(window);
    return true;
}

namespace {

// `format` (a message of res/messages.h) with its "%d"s replaced by `numbers` in order.
template <typename... Numbers>
std::string FormatMessage(const char* format, Numbers... numbers) {
    char text[160];
    std::snprintf(text, sizeof(text), format, numbers...);
    return text;
}

}  // namespace

std::string DescribeBitColumnRefusal(BitColumnRefusal refusal, const BitColumnData& data) {
    switch (refusal) {
        case BitColumnRefusal::kNone:
            return {};
        case BitColumnRefusal::kRowBytesBelowOne:
            return FormatMessage(kMsgRowBytesBelowOne, data.m_rowBytes);
        case BitColumnRefusal::kOffsetOutOfRange:
            return FormatMessage(kMsgOffsetBytesOutOfRange, data.m_rowBytes, data.m_offsetBytes);
        case BitColumnRefusal::kCannotOpen:
            return kMsgFileCannotBeOpened;
    }
    return {};
}

void DrawBitColumns(const BitColumnData& data, PixelCanvas& clientCanvas) {
    const int32_t width = clientCanvas.Width();
    const int32_t height = clientCanvas.Height();
    if (!data.m_data) {
        clientCanvas.FillSolidRect(0, 0, width, height, kBitColumnBackground);
        return;
    }

    const auto imageBottom =
        static_cast<int32_t>(std::clamp<int64_t>(8 * int64_t{data.m_rowBytes}, 0, height));
    const int64_t stride = data.ShownRowBytes();
    int64_t columns = 0;
    if (stride >= 1) {
        const int64_t shown =
            std::min({int64_t{data.m_rowCount}, int64_t{width}, int64_t{kMaxBitColumns}});
        columns = std::clamp<int64_t>(static_cast<int64_t>(data.m_data->size()) / stride, 0,
                                      std::max<int64_t>(shown, 0));
    }

    // Sixty-four canvas rows at a time: eight bytes of every column are gathered with one
    // strided pass over the data and laid out as eight planes, then each row is written left
    // to right from its plane, so the strided reads and the writes of the canvas stay apart.
    // Without a column nothing of the data is addressed: an empty copy may have no storage.
    constexpr uint32_t kSet = PixelCanvas::ToStored(kBitColumnSetBit);
    constexpr uint32_t kClear = PixelCanvas::ToStored(kBitColumnClearBit);
    constexpr int32_t kBytesPerPass = 8;
    std::array<std::array<uint8_t, kBytesPerPass>, kMaxBitColumns> gathered;
    std::array<std::array<uint8_t, kMaxBitColumns>, kBytesPerPass> planes;
    // Only the passes over the canvas's lines: a band of a taller picture draws its own.
    const int32_t firstLine = clientCanvas.FirstLine();
    const int32_t endLine = std::min(clientCanvas.EndLine(), imageBottom);
    const int32_t firstPass = firstLine / (8 * kBytesPerPass) * (8 * kBytesPerPass);
    for (int32_t top = firstPass; columns > 0 && top < endLine; top += 8 * kBytesPerPass) {
        const int64_t firstByte = top / 8;
        const int64_t held = std::clamp<int64_t>(stride - firstByte, 0, kBytesPerPass);
        for (int64_t i = 0; i < columns; ++i) {
            gathered[i].fill(0);
            if (held > 0)
                std::memcpy(gathered[i].data(), data.m_data->data() + i * stride + firstByte,
                            static_cast<size_t>(held));
        }
        for (int32_t k = 0; k < kBytesPerPass; ++k) {
            for (int64_t i = 0; i < columns; ++i)
                planes[k][i] = gathered[i][k];
        }
        const int32_t rows = std::min(8 * kBytesPerPass, endLine - top);
        for (int32_t r = std::max(0, firstLine - top); r < rows; ++r) {
            const uint8_t* plane = planes[r / 8].data();
            const auto mask = static_cast<uint8_t>(0x80u >> (r % 8));
            uint32_t* row = clientCanvas.Row(top + r);
            for (int64_t i = 0; i < columns; ++i)
                row[i] = (plane[i] & mask) != 0 ? kSet : kClear;
        }
    }
    clientCanvas.FillSolidRect(static_cast<int32_t>(columns), 0, width, imageBottom,
                               kBitColumnBackground);
    clientCanvas.FillSolidRect(0, imageBottom, width, height, kBitColumnStrip);
}

}  // namespace velmora
