/*
 * Checks SamePicture by its verdict, by the text of its message and by the PNG files it writes
 * when two canvases differ. The fixture points the environment variable VELMORA_TEST_ARTIFACTS at
 * a fresh folder before each test and puts the earlier value back afterwards. Where a test looks
 * at the files, it cuts their paths out of the message with PathOf and reads the pictures back
 * with DecodePng or asks ImageMagick's identify for their size.
 */
#include "picture_assertion.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rip_file_builder.h"
#include "run_program.h"

namespace velmora::test {
namespace {

// An 8-bit RGB PNG without filtering, as the writer makes it, read by the PNG format's
// rules (signature, chunk CRCs, IHDR fields, zlib stream); nullopt on anything else.
struct DecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;

    // The first byte of a pixel, red, goes to the lowest bits, as in a COLORREF: the bytes 56 34
    // 12 (hex) give 0x00123456. Nothing checks the range, so x and y must lie inside the picture.
    COLORREF At(uint32_t x, uint32_t y) const {
        const size_t i = (size_t{y} * width + x) * 3;
        return rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16;
    }
};

// The widening to uint32_t comes before the shift, since a first byte of 0x80 or more shifted by
// 24 would not fit a 32-bit int. The bytes 00 00 01 02 give 258.
uint32_t BigEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::optional<DecodedPng> DecodePng(const std::string& path) {
    const std::vector<uint8_t> file = ReadWholeFile(path);
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin()))
        return std::nullopt;
    DecodedPng png;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        if (at + 12 > file.size())
            return std::nullopt;
        const uint32_t length = BigEndian(&file[at]);
        if (at + 12 + length > file.size())
            return std::nullopt;
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const uint8_t* data = &file[at + 8];
        // The CRC covers the type and the data but not the length field, and is stored right after
        // the data.
        if (crc32(0, &file[at + 4], length + 4) != BigEndian(data + length))
            return std::nullopt;
        if (type == "IHDR") {
            // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods
            // and no interlacing.
            const uint8_t wanted[] = {8, 2, 0, 0, 0};
            if (at != 8 || length != 13 || !std::equal(wanted, wanted + 5, data + 8))
                return std::nullopt;
            png.width = BigEndian(data);
            png.height = BigEndian(data + 4);
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so it is joined before it is
            // unpacked.
            packed.insert(packed.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    const size_t rowBytes = 1 + size_t{png.width} * 3;
    // One byte more than needed: 7x5 takes 22 * 5 = 110 bytes, so a stream that unpacks to 111
    // shows in rawSize, and the buffer is not empty even at height 0.
    std::vector<uint8_t> raw(rowBytes * png.height + 1);
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
        rawSize != rowBytes * png.height)
        return std::nullopt;
    for (uint32_t y = 0; y < png.height; ++y) {
        if (raw[y * rowBytes] != 0)
            return std::nullopt;
        png.rgb.insert(png.rgb.end(), raw.begin() + y * rowBytes + 1,
                       raw.begin() + (y + 1) * rowBytes);
    }
    return png;
}

// The path on the message line "  KIND: PATH".
std::string PathOf(const std::string& message, const std::string& kind) {
    // The line break and the indent keep the label from matching the word "actual" inside a line
    // such as "(4, 3) actual 0x00123456".
    const std::string label = "\n  " + kind + ": ";
    const size_t start = message.find(label);
    if (start == std::string::npos)
        return {};
    const size_t from = start + label.size();
    // On a last line without a line break find gives npos, and substr then stops at the end of the
    // message.
    return message.substr(from, message.find('\n', from) - from);
}

// Sends the written pictures into a fresh folder for the test.
class PictureAssertionTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::getenv("VELMORA_TEST_ARTIFACTS");
        // The value is copied into a string because the setenv below may invalidate the pointer
        // from getenv.
        if (before)
            m_before = before;
        ::setenv("VELMORA_TEST_ARTIFACTS", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_before)
            ::setenv("VELMORA_TEST_ARTIFACTS", m_before->c_str(), 1);
        else
            ::unsetenv("VELMORA_TEST_ARTIFACTS");
    }

    static PixelCanvas White(int32_t width, int32_t height) { return PixelCanvas(width, height); }

    TempDir m_dir;
    // Empty when the variable was not set at all, so that TearDown removes it rather than leaving
    // an empty value.
    std::optional<std::string> m_before;
};

TEST_F(PictureAssertionTest, EqualPicturesPassAndWriteNothing) {
    PixelCanvas actual = White(6, 4);
    PixelCanvas expected = White(6, 4);
    actual.SetPixel(5, 3, 0x00010203);
    expected.SetPixel(5, 3, 0x00010203);
    EXPECT_TRUE(SamePicture(actual, expected));
    EXPECT_TRUE(m_dir.Entries().empty());
}

TEST_F(PictureAssertionTest, OneDifferentDotIsNamedAndTheThreePicturesAreWritten) {
    PixelCanvas actual = White(7, 5);
    const PixelCanvas expected = White(7, 5);
    actual.SetPixel(4, 3, 0x00123456);

    const testing::AssertionResult result = SamePicture(actual, expected, "one dot");
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("1 dot differs of 7x5"), std::string::npos) << message;
    EXPECT_NE(message.find("(4, 3) actual 0x00123456 expected 0x00FFFFFF"), std::string::npos)
        << message;

    const std::string folder = std::filesystem::canonical(m_dir.Path()).string();
    const std::optional<DecodedPng> shown[] = {DecodePng(PathOf(message, "actual")),
                                               DecodePng(PathOf(message, "expected")),
                                               DecodePng(PathOf(message, "difference"))};
    for (const char* kind : {"actual", "expected", "difference"}) {
        const std::string path = PathOf(message, kind);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), folder) << message;
        EXPECT_NE(path.find("PictureAssertionTest.OneDifferentDot"), std::string::npos) << path;
    }
    EXPECT_EQ(m_dir.Entries().size(), 3u);
    for (const auto& png : shown) {
        ASSERT_TRUE(png.has_value()) << message;
        EXPECT_EQ(png->width, 7u);
        EXPECT_EQ(png->height, 5u);
    }
    EXPECT_EQ(shown[0]->At(4, 3), 0x00123456u);
    EXPECT_EQ(shown[0]->At(3, 3), kWhite);
    EXPECT_EQ(shown[1]->At(4, 3), kWhite);
    EXPECT_EQ(shown[2]->At(4, 3), 0x000000FFu);
    EXPECT_EQ(shown[2]->At(0, 0), 0x00FFFFFFu);  // white stays the lightest grey
}

// Ten dots differ, one in each column; (6, 2) and (9, 2) come last in reading order, so they are
// counted but not named.
TEST_F(PictureAssertionTest, NamesTheFirstEightDotsInReadingOrderAndCountsAll) {
    PixelCanvas actual = White(10, 3);
    const PixelCanvas expected = White(10, 3);
    for (int32_t x = 0; x < 10; ++x)
        actual.SetPixel(x, 2 - x % 3, 0);
    const std::string message = SamePicture(actual, expected).message();
    EXPECT_NE(message.find("10 dots differ"), std::string::npos) << message;
    // Row 0 first (x = 2, 5, 8), then row 1 (1, 4, 7), then row 2 (0, 3): eight named.
    const size_t first = message.find("(2, 0)");
    const size_t eighth = message.find("(3, 2)");
    EXPECT_LT(first, message.find("(8, 0)"));
    EXPECT_LT(message.find("(7, 1)"), eighth);
    EXPECT_NE(eighth, std::string::npos) << message;
    EXPECT_EQ(message.find("(6, 2)"), std::string::npos) << message;
}

// The difference takes the larger width and the larger height, 5x4 here. Dot (2, 1) lies in both
// pictures and is white in both; (4, 0) lies only in the expected one and (0, 3) only in the
// actual one, so both are marked red.
TEST_F(PictureAssertionTest, DifferentSizesAreNamedAndTheDifferenceCoversBoth) {
    const std::string message = SamePicture(White(3, 4), White(5, 2)).message();
    EXPECT_NE(message.find("size 3x4, expected 5x2"), std::string::npos) << message;
    const std::optional<DecodedPng> difference = DecodePng(PathOf(message, "difference"));
    ASSERT_TRUE(difference.has_value()) << message;
    EXPECT_EQ(difference->width, 5u);
    EXPECT_EQ(difference->height, 4u);
    EXPECT_EQ(difference->At(2, 1), kWhite);
    EXPECT_EQ(difference->At(4, 0), 0x000000FFu);
    EXPECT_EQ(difference->At(0, 3), 0x000000FFu);
}

// Another decoder's word on the written files, where ImageMagick is installed.
TEST_F(PictureAssertionTest, ImageMagickReadsTheWrittenPictures) {
    const std::string identify = FindOnPath("identify");
    if (identify.empty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    PixelCanvas actual = White(9, 2);
    actual.SetPixel(0, 1, 0);
    const std::string message = SamePicture(actual, White(9, 2)).message();
    for (const char* kind : {"actual", "expected", "difference"}) {
        const ProgramOutcome run =
            RunProgram(identify, {"-format", "%w %h", PathOf(message, kind)});
        EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.err;
        EXPECT_EQ(run.out, "9 2") << kind;
    }
}

}  // namespace
}  // namespace velmora::test
