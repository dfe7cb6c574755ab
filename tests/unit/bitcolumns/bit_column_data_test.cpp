/*
 * Checks how a file becomes a picture in which each column shows one row of bytes as bits, top bit
 * uppermost. The file tests write bytes to a temporary file, load them with LoadBitColumnData for
 * a Row Bytes and an Offset Bytes, and inspect the data or what DrawBitColumns makes of it, often
 * against a picture drawn another way. Others build the data by hand to test the drawing alone, or
 * pass positions straight to the clamp and hit functions. The rule they share is that a file gives
 * length / Row Bytes - 1 columns, at most 2000.
 */
#include "bitcolumns/bit_column_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "base/file_layer.h"
#include "bitcolumns/parse_field_number.h"
#include "case_name.h"
#include "rip_file_builder.h"
#include "sparse_file.h"

namespace velmora {
namespace {

using test::TempDir;
using test::WriteWholeFile;

// The caller gives the seed and mt19937 is fixed by the standard, so a failing case fails again
// with the same bytes.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(generator());
    return bytes;
}

// The picture as a literal per-bit transcription of the drawing from a copy of the whole
// file, independent of how much of the file the product keeps.
PixelCanvas ReferencePicture(const std::vector<uint8_t>& file, int32_t rowBytes,
                             int32_t offsetBytes, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    canvas.FillSolidRect(0, 0, width, height, kBitColumnBackground);
    // One row fewer than fits whole: with an offset of up to rowBytes, the last column ends at
    // byte (rowCount + 1) * rowBytes - 1 at the furthest, still inside the file. A file shorter
    // than one row gives 0 - 1 = -1, and the loop below does not run.
    const int64_t rowCount =
        std::min<int64_t>(static_cast<int64_t>(file.size()) / rowBytes - 1, 2000);
    canvas.FillSolidRect(0, 0, static_cast<int32_t>(rowCount), 8 * rowBytes, kBitColumnClearBit);
    for (int64_t i = 0; i < rowCount; ++i) {
        for (int32_t j = 0; j < rowBytes; ++j) {
            for (int32_t b = 0; b < 8; ++b) {
                if (file[i * rowBytes + j + offsetBytes] & (0x80 >> b)) {
                    // Some cases have more columns or bit rows than the canvas has dots, so this
                    // relies on SetPixel ignoring positions outside it.
                    canvas.SetPixel(static_cast<int32_t>(i), 8 * j + b, kBitColumnSetBit);
                }
            }
        }
    }
    // Painted across the full width, beside the columns too. A picture that ends exactly at the
    // bottom gets no strip, as with 40 bytes and 320 lines.
    if (height > 8 * rowBytes) {
        canvas.FillSolidRect(0, 8 * rowBytes, width, height, kBitColumnStrip);
    }
    return canvas;
}

// Stops after eight differing dots to keep the message readable. Sizes are compared first because
// the loops index both pictures by the size of the first.
testing::AssertionResult SamePicture(const PixelCanvas& actual, const PixelCanvas& expected) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        return testing::AssertionFailure()
               << "size " << actual.Width() << "x" << actual.Height() << ", expected "
               << expected.Width() << "x" << expected.Height();
    }
    std::ostringstream differences;
    int shown = 0;
    for (int32_t y = 0; y < actual.Height() && shown < 8; ++y) {
        for (int32_t x = 0; x < actual.Width() && shown < 8; ++x) {
            if (actual.GetPixel(x, y) != expected.GetPixel(x, y)) {
                differences << " (" << x << "," << y << ") is " << std::hex << actual.GetPixel(x, y)
                            << " not " << expected.GetPixel(x, y) << std::dec;
                ++shown;
            }
        }
    }
    if (shown == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "first differing dots:" << differences.str();
}

PixelCanvas Draw(const BitColumnData& data, int32_t width, int32_t height) {
    PixelCanvas canvas(width, height);
    DrawBitColumns(data, canvas);
    return canvas;
}

class BitColumnFile : public testing::Test {
  protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns data. A test that loads twice overwrites the same file.
    BitColumnData Load(const std::vector<uint8_t>& bytes, int32_t rowBytes, int32_t offset) {
        WriteWholeFile(m_path, bytes);
        BitColumnData data;
        EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), m_path, rowBytes, offset, data),
                  BitColumnRefusal::kNone);
        return data;
    }

    // Declared before m_path, whose initialiser calls it; in the other order the directory would
    // be used before it is constructed.
    TempDir m_dir;
    std::string m_path = m_dir.File("dump.bin");
};

TEST_F(BitColumnFile, WorkedExampleShowsTwoColumnsFromByteTwelve) {
    std::vector<uint8_t> bytes(48, 0);
    bytes[12] = 0x81;
    bytes[13] = 0x01;
    bytes[28] = 0x40;
    bytes[11] = 0xFF;  // before the offset
    bytes[44] = 0xFF;  // past the last column
    const BitColumnData data = Load(bytes, 16, 12);
    EXPECT_EQ(data.m_rowCount, 2);
    EXPECT_EQ(data.m_dataLength, 48);

    PixelCanvas expected(20, 140);
    expected.FillSolidRect(0, 0, 20, 128, kBitColumnBackground);
    expected.FillSolidRect(0, 0, 2, 128, kBitColumnClearBit);
    expected.FillSolidRect(0, 128, 20, 140, kBitColumnStrip);
    expected.SetPixel(0, 0, kBitColumnSetBit);
    expected.SetPixel(0, 7, kBitColumnSetBit);
    expected.SetPixel(0, 15, kBitColumnSetBit);
    expected.SetPixel(1, 1, kBitColumnSetBit);
    EXPECT_TRUE(SamePicture(Draw(data, 20, 140), expected));
}

struct PictureCase {
    const char* name;
    int64_t fileLength;
    int32_t rowBytes;
    int32_t offsetBytes;
    int32_t width;
    int32_t height;
    // What m_rowCount must hold: the columns after the cap of 2000, or -1 for a file shorter than
    // one row.
    int32_t expectedRowCount;
};

class BitColumnPicture : public BitColumnFile, public testing::WithParamInterface<PictureCase> {};

TEST_P(BitColumnPicture, MatchesTheBitByBitDrawingOfTheWholeFile) {
    const PictureCase& c = GetParam();
    const auto bytes = RandomBytes(static_cast<size_t>(c.fileLength), 7);
    const BitColumnData data = Load(bytes, c.rowBytes, c.offsetBytes);
    EXPECT_EQ(data.m_rowCount, c.expectedRowCount);
    EXPECT_TRUE(SamePicture(Draw(data, c.width, c.height),
                            ReferencePicture(bytes, c.rowBytes, c.offsetBytes, c.width, c.height)));
}

// The counts follow from length / rowBytes - 1: 1000 / 16 = 62 gives 61. With 512 bytes, rows of
// 16 and offset 16, the last column, number 30, shows bytes 496 to 511, the end of the file. The
// heights leave room for a strip, leave none at exactly 8 * 40 = 320 lines, or cut the picture
// off, as rows of 5000 bytes would need 40000 lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitColumnPicture,
    testing::Values(PictureCase{"Defaults", 1000, 16, 12, 800, 300, 61},
                    PictureCase{"OneRowAndABit", 31, 16, 12, 64, 200, 0},
                    PictureCase{"ShorterThanOneRow", 10, 16, 12, 64, 200, -1},
                    PictureCase{"EmptyFile", 0, 16, 0, 64, 200, -1},
                    PictureCase{"ExactlyTwoRows", 32, 16, 16, 64, 200, 1},
                    PictureCase{"OffsetZero", 500, 16, 0, 64, 200, 30},
                    PictureCase{"OffsetOfOneRow", 500, 16, 16, 64, 200, 30},
                    PictureCase{"OffsetOfOneRowEndsAtTheLastByte", 512, 16, 16, 64, 200, 31},
                    PictureCase{"OddRowLength", 700, 7, 3, 120, 100, 99},
                    PictureCase{"CappedAtTwoThousandColumns", 5000, 1, 1, 2200, 20, 2000},
                    PictureCase{"MoreColumnsThanTheClientIsWide", 5000, 2, 0, 300, 20, 2000},
                    PictureCase{"ImageReachesTheBottom", 4000, 40, 5, 200, 300, 99},
                    PictureCase{"ImageEndsAtTheBottom", 4000, 40, 0, 200, 320, 99},
                    PictureCase{"ImageTallerThanTheClient", 9000, 300, 299, 50, 300, 29},
                    PictureCase{"RowsLongerThanAnyClient", 30000, 5000, 4999, 6, 32767, 5}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(BitColumnFile, MoreThanTwoThousandRowsShowExactlyTwoThousandColumns) {
    const BitColumnData data = Load(std::vector<uint8_t>(4000, 0xFF), 1, 0);
    const PixelCanvas picture = Draw(data, 2100, 10);
    for (int32_t x : {0, 1999})
        EXPECT_EQ(picture.GetPixel(x, 0), kBitColumnSetBit) << x;
    for (int32_t x : {2000, 2099})
        EXPECT_EQ(picture.GetPixel(x, 0), kBitColumnBackground) << x;
    EXPECT_EQ(picture.GetPixel(0, 8), kBitColumnStrip);
}

TEST_F(BitColumnFile, HexadecimalEntriesGiveTheSamePictureAsDecimal) {
    const auto bytes = RandomBytes(900, 3);
    const BitColumnData decimal = Load(bytes, ParseFieldNumber("16"), ParseFieldNumber("12"));
    const BitColumnData hexadecimal =
        Load(bytes, ParseFieldNumber("0x10"), ParseFieldNumber("0XC"));
    EXPECT_TRUE(SamePicture(Draw(hexadecimal, 100, 150), Draw(decimal, 100, 150)));
}

TEST_F(BitColumnFile, KeepsOnlyTheBytesTheColumnsShow) {
    struct Case {
        int64_t length;
        int32_t rowBytes;
        int32_t offsetBytes;
        size_t held;
    };
    // 50 bytes in rows of 16 give 3 - 1 = 2 columns and 32 bytes. 100000 bytes in rows of 20000
    // give 4 columns, and of each the first 4096 bytes are kept, enough for 32768 lines.
    for (const Case& c : {Case{48, 16, 12, 32}, Case{50, 16, 0, 32}, Case{20, 16, 4, 0},
                          Case{10, 16, 0, 0}, Case{100000, 16, 16, 2000 * 16},
                          Case{100000, 1, 1, 2000}, Case{100000, 20000, 7, 4 * 4096}}) {
        const BitColumnData data =
            Load(std::vector<uint8_t>(c.length, 1), c.rowBytes, c.offsetBytes);
        // A file too short for a column still counts as loaded: m_data is present but empty, while
        // after a refusal it is absent.
        ASSERT_TRUE(data.m_data);
        EXPECT_EQ(data.m_data->size(), c.held) << c.length << " bytes, rows of " << c.rowBytes;
        EXPECT_EQ(data.m_dataLength, c.length);
    }
}

// A file far beyond 4 GiB with data only where it is set: the copy is a few kilobytes.
TEST_F(BitColumnFile, SparseFiveGigabyteFileKeepsAFewKilobytes) {
    constexpr int64_t kLength = 5'000'000'000;
    ASSERT_TRUE(test::WriteSparseFile(m_path, kLength,
                                      {{12, {0x80}},                   // column 0, top bit
                                       {12 + 1999 * 16 + 15, {0x01}},  // column 1999, bottom bit
                                       {kLength - 1, {0xFF}}}));

    BitColumnData data;
    ASSERT_EQ(LoadBitColumnData(DefaultFileSystem(), m_path, 16, 12, data),
              BitColumnRefusal::kNone);
    EXPECT_EQ(data.m_dataLength, kLength);
    EXPECT_EQ(data.m_rowCount, 2000);
    ASSERT_TRUE(data.m_data);
    EXPECT_EQ(data.m_data->size(), 2000u * 16u);

    const PixelCanvas picture = Draw(data, 2000, 128);
    EXPECT_EQ(picture.GetPixel(0, 0), kBitColumnSetBit);
    EXPECT_EQ(picture.GetPixel(0, 1), kBitColumnClearBit);
    EXPECT_EQ(picture.GetPixel(1999, 127), kBitColumnSetBit);
    EXPECT_EQ(picture.GetPixel(1999, 126), kBitColumnClearBit);

    // The longest rows there are: two of them fit, and only their tops are kept.
    ASSERT_EQ(LoadBitColumnData(DefaultFileSystem(), m_path, INT32_MAX, 12, data),
              BitColumnRefusal::kNone);
    // 5000000000 / 2147483647 is 2, and one row less leaves one column. The data object is loaded
    // a second time here, so the new load has to replace the old bytes and counts.
    EXPECT_EQ(data.m_rowCount, 1);
    EXPECT_EQ(data.m_data->size(), size_t{kMaxShownRowBytes});
    EXPECT_EQ(Draw(data, 2, 8).GetPixel(0, 0), kBitColumnSetBit);
}

struct RefusalCase {
    int32_t rowBytes;
    int32_t offsetBytes;
    BitColumnRefusal expected;
};

class BitColumnRefusals : public BitColumnFile, public testing::WithParamInterface<RefusalCase> {};

TEST_P(BitColumnRefusals, RefusedValuesLeaveTheWindowEmpty) {
    const RefusalCase& c = GetParam();
    WriteWholeFile(m_path, RandomBytes(400, 1));
    BitColumnData data;
    EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), m_path, c.rowBytes, c.offsetBytes, data),
              c.expected);
    EXPECT_EQ(data.m_data.has_value(), c.expected == BitColumnRefusal::kNone);
    if (c.expected == BitColumnRefusal::kNone)
        return;
    EXPECT_FALSE(DescribeBitColumnRefusal(c.expected, data).empty());
    PixelCanvas background(30, 200);
    background.FillSolidRect(0, 0, 30, 200, kBitColumnBackground);
    EXPECT_TRUE(SamePicture(Draw(data, 30, 200), background));
}

// Row Bytes is judged before the offset, so INT32_MIN for both reports the row length. An offset
// equal to Row Bytes is accepted and one more is refused, the bound that keeps the last column
// inside the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitColumnRefusals,
    testing::Values(RefusalCase{0, 0, BitColumnRefusal::kRowBytesBelowOne},
                    RefusalCase{-1, 0, BitColumnRefusal::kRowBytesBelowOne},
                    RefusalCase{INT32_MIN, INT32_MIN, BitColumnRefusal::kRowBytesBelowOne},
                    RefusalCase{16, -1, BitColumnRefusal::kOffsetOutOfRange},
                    RefusalCase{16, 17, BitColumnRefusal::kOffsetOutOfRange},
                    RefusalCase{1, 2, BitColumnRefusal::kOffsetOutOfRange},
                    RefusalCase{16, 16, BitColumnRefusal::kNone},
                    RefusalCase{1, 0, BitColumnRefusal::kNone},
                    RefusalCase{INT32_MAX, INT32_MAX, BitColumnRefusal::kNone}),
    [](const auto& info) {
        return "RowBytes" + test::TextCaseName(std::to_string(info.param.rowBytes)) +
               "_OffsetBytes" + test::TextCaseName(std::to_string(info.param.offsetBytes));
    });

TEST_F(BitColumnFile, RefusalMessagesNameTheEnteredValues) {
    BitColumnData data;
    // The message takes its numbers from the data, so a refused load must leave the entered values
    // in it.
    data.m_rowBytes = INT32_MIN;
    EXPECT_EQ(DescribeBitColumnRefusal(BitColumnRefusal::kRowBytesBelowOne, data),
              "Row Bytes must be 1 or more; -2147483648 was entered.");
    data.m_rowBytes = 16;
    data.m_offsetBytes = 17;
    EXPECT_EQ(DescribeBitColumnRefusal(BitColumnRefusal::kOffsetOutOfRange, data),
              "Offset Bytes must be from 0 to Row Bytes (16); 17 was entered.");
    data.m_rowBytes = INT32_MAX;
    data.m_offsetBytes = INT32_MIN;
    EXPECT_EQ(DescribeBitColumnRefusal(BitColumnRefusal::kOffsetOutOfRange, data),
              "Offset Bytes must be from 0 to Row Bytes (2147483647); -2147483648 was entered.");
    EXPECT_EQ(DescribeBitColumnRefusal(BitColumnRefusal::kCannotOpen, data),
              "The file cannot be opened.");
    EXPECT_TRUE(DescribeBitColumnRefusal(BitColumnRefusal::kNone, data).empty());
}

TEST_F(BitColumnFile, FileThatCannotBeOpenedKeepsTheEnteredValuesAndNoData) {
    for (const std::string& path : {m_dir.File("missing.bin"), m_dir.Path(), std::string()}) {
        BitColumnData data;
        EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), path, 8, 4, data),
                  BitColumnRefusal::kCannotOpen)
            << path;
        EXPECT_FALSE(data.m_data);
        EXPECT_EQ(data.m_rowBytes, 8);
        EXPECT_EQ(data.m_offsetBytes, 4);
    }
}

// Delivers only the first `limit` bytes of every read, as a file cut short under the reader.
class ShortReadFileSystem : public PosixFileSystem {
  public:
    explicit ShortReadFileSystem(int64_t limit) : m_limit(limit) {}

    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        auto file = PosixFileSystem::OpenRead(path);
        if (!file)
            return nullptr;
        return std::make_unique<ShortFile>(std::move(file), m_limit);
    }

  private:
    class ShortFile : public ReadableFile {
      public:
        ShortFile(std::unique_ptr<ReadableFile> file, int64_t limit)
            : m_file(std::move(file)), m_limit(limit) {}
        int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
            // A negative limit makes each read fail, whatever its offset.
            if (m_limit < 0)
                return -1;
            return m_file->ReadAt(offset, buffer, std::min(count, m_limit - offset));
        }
        // Still the full length, so the loader lays out columns for bytes that the reads then do
        // not deliver.
        int64_t Length() override { return m_file->Length(); }

      private:
        std::unique_ptr<ReadableFile> m_file;
        int64_t m_limit;
    };

    int64_t m_limit;
};

TEST_F(BitColumnFile, BytesTheReadDoesNotDeliverShowAsClearBits) {
    const auto bytes = RandomBytes(640, 9);
    WriteWholeFile(m_path, bytes);
    // With a limit of 100, bytes 12 to 99 arrive: five whole columns of 16 and half of the sixth.
    // The load must succeed for all three limits, even for -1, where the reads fail.
    for (int64_t limit : {int64_t{100}, int64_t{0}, int64_t{-1}}) {
        ShortReadFileSystem fileSystem(limit);
        BitColumnData data;
        ASSERT_EQ(LoadBitColumnData(fileSystem, m_path, 16, 12, data), BitColumnRefusal::kNone);
        auto delivered = bytes;
        // The expected picture comes from a copy zeroed from the limit on; max turns the limit of
        // -1 into 0, since the iterator must not go before the start.
        std::fill(delivered.begin() + std::max<int64_t>(limit, 0), delivered.end(), 0);
        EXPECT_TRUE(SamePicture(Draw(data, 50, 140), ReferencePicture(delivered, 16, 12, 50, 140)))
            << "reads cut at " << limit;
    }
}

TEST(BitColumnDrawing, HandMadeDataDrawsOnlyTheColumnsItHolds) {
    BitColumnData data;
    data.m_rowBytes = 2;
    data.m_offsetBytes = 1;
    // The count claims ten columns, but five bytes hold two rows of 2, and the odd byte must not
    // start a third column. The drawing has to go by the buffer's size as well, or it would read
    // past its end.
    data.m_rowCount = 10;
    data.m_data = std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // two whole columns
    const PixelCanvas picture = Draw(data, 12, 20);
    EXPECT_EQ(picture.GetPixel(1, 15), kBitColumnSetBit);
    EXPECT_EQ(picture.GetPixel(2, 0), kBitColumnBackground);
    EXPECT_EQ(picture.GetPixel(11, 16), kBitColumnStrip);
}

TEST(BitColumnDrawing, HandMadeDataNeverDrawsMoreThanTwoThousandColumns) {
    BitColumnData data;
    data.m_rowBytes = 1;
    data.m_offsetBytes = 0;
    // The drawing keeps the cap itself, so data that did not come through LoadBitColumnData is
    // held to it too.
    data.m_rowCount = 3000;
    data.m_data = std::vector<uint8_t>(3001, 0x80);
    const PixelCanvas picture = Draw(data, 3000, 10);
    EXPECT_EQ(picture.GetPixel(1999, 0), kBitColumnSetBit);
    EXPECT_EQ(picture.GetPixel(2000, 0), kBitColumnBackground);
    EXPECT_EQ(picture.GetPixel(2999, 0), kBitColumnBackground);
}

// Where an explored window stands, worked by hand: Row Bytes from 1, the offset within the
// file, the first column within its columns (length / Row Bytes - 1) and the byte within a row.
TEST(BitColumnPositions, ClampKeepsEveryValueWithinTheFile) {
    // 100 bytes in rows of 16 have 6 - 1 = 5 columns, so first column 99 becomes 4, while offset
    // 500 becomes 100, the file's length and not the row's. With 10 bytes there is no column and
    // the first becomes 0; byte 40 becomes 15, the last of a row. A length of -1 counts as an
    // empty file.
    const struct {
        BitColumnPosition asked;
        int64_t length;
        BitColumnPosition kept;
    } cases[] = {
        {{16, 12, 5, 3}, 20000, {16, 12, 5, 3}},   {{0, -5, -3, 20}, 100, {1, 0, 0, 0}},
        {{16, 500, 99, -1}, 100, {16, 100, 4, 0}}, {{16, 12, 3, 40}, 10, {16, 10, 0, 15}},
        {{16, 12, 3, 2}, -1, {16, 0, 0, 2}},
    };
    for (const auto& c : cases) {
        const BitColumnPosition kept = ClampBitColumnPosition(c.asked, c.length);
        EXPECT_EQ(kept.rowBytes, c.kept.rowBytes);
        EXPECT_EQ(kept.offsetBytes, c.kept.offsetBytes);
        EXPECT_EQ(kept.firstColumn, c.kept.firstColumn);
        EXPECT_EQ(kept.firstByte, c.kept.firstByte);
    }
}

// The byte under a pixel: column firstColumn + x / p shows bytes offset + column x Row Bytes
// on, bit row y / p is bit y / p mod 8 of byte firstByte + y / (8 p) of the row.
TEST(BitColumnPositions, TheByteUnderAPixelOrNoneOffThePicture) {
    // Scrolled case: x 7 / 2 = 3 gives column 5 + 3 = 8, y 38 / 2 = 19 gives byte 2 and bit 3, and
    // 12 + 8 * 16 + 2 = 142. A column past the last is no hit even where its first byte exists:
    // with 100 bytes, column 5 would begin at byte 92. A pixel size of 0 has to be caught before
    // the division.
    const struct {
        const char* name;
        BitColumnPosition at;
        int32_t pixelSize;
        int64_t x, y, length;
        std::optional<BitColumnHit> hit;
    } cases[] = {
        {"scrolled, two pixels a bit", {16, 12, 5, 0}, 2, 7, 38, 20000, BitColumnHit{142, 3}},
        {"first byte shown later in the row", {16, 12, 0, 9}, 1, 0, 15, 20000, BitColumnHit{22, 7}},
        {"left of the picture", {16, 12, 0, 0}, 1, -1, 0, 20000, std::nullopt},
        {"above the picture", {16, 12, 0, 0}, 1, 0, -1, 20000, std::nullopt},
        {"past the row's last byte", {16, 12, 0, 0}, 1, 0, 8 * 16, 20000, std::nullopt},
        {"the row's last bit", {16, 12, 0, 0}, 1, 0, 8 * 16 - 1, 20000, BitColumnHit{27, 7}},
        {"the last column", {16, 12, 0, 0}, 1, 4, 0, 100, BitColumnHit{76, 0}},
        {"past the last column", {16, 12, 0, 0}, 1, 5, 0, 100, std::nullopt},
        {"the file's last byte", {16, 90, 0, 0}, 1, 0, 9 * 8, 100, BitColumnHit{99, 0}},
        {"past the file's end", {16, 90, 0, 0}, 1, 0, 10 * 8, 100, std::nullopt},
        {"no pixel size", {16, 12, 0, 0}, 0, 0, 0, 20000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BitColumnHit> hit =
            BitColumnHitAt(c.at, c.pixelSize, c.x, c.y, c.length);
        // Ends the test on a mismatch, so c.hit is known to hold a value where it is read below.
        ASSERT_EQ(hit.has_value(), c.hit.has_value());
        if (hit) {
            EXPECT_EQ(hit->offset, c.hit->offset);
            EXPECT_EQ(hit->bit, c.hit->bit);
        }
    }
}

}  // namespace
}  // namespace velmora
