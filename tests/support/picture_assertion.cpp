/*
 * Compares two pictures dot by dot and turns a mismatch into a test failure that can be looked at.
 * A passing comparison writes nothing. On failure the message first gathers the sizes or the
 * leading differences, then three PNG files are written and their paths, or a note that writing
 * failed, are appended. The counter in the file names is shared by the whole process, so repeated
 * failures under one name stay apart.
 */
#include "picture_assertion.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "png_file.h"

namespace velmora::test {
namespace {

// Limits only the dots listed in the message; the count still covers the whole picture.
constexpr int kDotsNamed = 8;
constexpr COLORREF kDifferent = 0x000000FF;

std::string Hex(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", colour);
    return text;
}

// Tests upper bounds only: callers must pass coordinates from 0 up.
bool InPicture(const PixelCanvas& picture, int32_t x, int32_t y) {
    return x < picture.Width() && y < picture.Height();
}

// A file name part of letters, digits, '-', '_' and '.' only.
std::string FilePart(std::string_view text) {
    std::string part(text);
    for (char& c : part) {
        // The cast is needed because isalnum is undefined for negative values. Slashes, as in the
        // names of parameterised tests, would otherwise split the name into folders:
        // Sizes/Tone.Fits/0 becomes Sizes_Tone.Fits_0.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    }
    return part;
}

std::string RunningTestName() {
    // Null while no test is running, for example during global set-up.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return "outside-a-test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Whether each of R, G and B differs by at most `tolerance`.
bool Agree(COLORREF got, COLORREF want, int32_t tolerance) {
    // Bits 24 to 31 are left out, so colours that differ only there agree.
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t a = static_cast<int32_t>((got >> shift) & 0xFF);
        const int32_t b = static_cast<int32_t>((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

PixelCanvas DifferencePicture(const PixelCanvas& actual, const PixelCanvas& expected,
                              int32_t tolerance) {
    // The larger size each way leaves room to mark dots that only one picture has.
    PixelCanvas difference(std::max(actual.Width(), expected.Width()),
                           std::max(actual.Height(), expected.Height()));
    for (int32_t y = 0; y < difference.Height(); ++y) {
        for (int32_t x = 0; x < difference.Width(); ++x) {
            const bool inBoth = InPicture(actual, x, y) && InPicture(expected, x, y);
            // Outside `expected` this value goes unused, since the test of inBoth comes first.
            const COLORREF want = expected.GetPixel(x, y);
            if (!inBoth || !Agree(actual.GetPixel(x, y), want, tolerance)) {
                difference.SetPixel(x, y, kDifferent);
                continue;
            }
            // Luminance squeezed into 192..255: the picture stays recognisable behind the red.
            const uint32_t luminance =
                ((want & 0xFF) * 77 + ((want >> 8) & 0xFF) * 150 + ((want >> 16) & 0xFF) * 29) >> 8;
            // The weights add up to 77 + 150 + 29 = 256, so luminance stays within 0..255: black
            // gives 192, white 192 + 63 = 255.
            const uint32_t grey = 192 + luminance / 4;
            difference.SetPixel(x, y, grey | grey << 8 | grey << 16);
        }
    }
    return difference;
}

// Writes the three pictures and returns the lines that name them.
std::string WriteArtifacts(const PixelCanvas& actual, const PixelCanvas& expected,
                           std::string_view name, int32_t tolerance) {
    // Atomic, so that failures on several threads get different numbers; the first one is 1.
    static std::atomic<int> failures{0};
    const std::filesystem::path folder = PictureArtifactsFolder();
    const std::string stem =
        FilePart(RunningTestName()) + "-" + FilePart(name) + "-" + std::to_string(++failures);
    std::string lines;
    const PixelCanvas difference = DifferencePicture(actual, expected, tolerance);
    const std::pair<const char*, const PixelCanvas*> pictures[] = {
        {"actual", &actual}, {"expected", &expected}, {"difference", &difference}};
    for (const auto& [kind, picture] : pictures) {
        const std::string path = (folder / (stem + "-" + kind + ".png")).string();
        // A picture that cannot be written, such as an empty one, is only noted here, so the
        // comparison's own message still gets through.
        lines += "\n  " + std::string(kind) + ": " +
                 (WritePng(path, *picture) ? path : "(not written: " + path + ")");
    }
    return lines;
}

}  // namespace

std::string PictureArtifactsFolder() {
    const char* chosen = std::getenv("VELMORA_TEST_ARTIFACTS");
    // A variable set to the empty string counts as unset. Errors in making the folder are dropped
    // here and show up later as pictures not written.
    std::filesystem::path folder = chosen && *chosen
                                       ? std::filesystem::path(chosen)
                                       : std::filesystem::current_path() / "velmora-failures";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return std::filesystem::absolute(folder, ignored).string();
}

::testing::AssertionResult SamePicture(const PixelCanvas& actual, const PixelCanvas& expected,
                                       std::string_view name, int32_t tolerance) {
    std::ostringstream message;
    message << name << ": ";
    // Sizes come first because the dot loop reads both pictures within the bounds of `expected`.
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        message << "size " << actual.Width() << "x" << actual.Height() << ", expected "
                << expected.Width() << "x" << expected.Height();
    } else {
        int64_t count = 0;
        std::string first;
        for (int32_t y = 0; y < expected.Height(); ++y) {
            for (int32_t x = 0; x < expected.Width(); ++x) {
                const COLORREF got = actual.GetPixel(x, y);
                const COLORREF want = expected.GetPixel(x, y);
                if (Agree(got, want, tolerance))
                    continue;
                // The count goes up for every differing dot, while text is added only for counts 0
                // to 7.
                if (count++ < kDotsNamed) {
                    first += "\n  (" + std::to_string(x) + ", " + std::to_string(y) + ") actual " +
                             Hex(got) + " expected " + Hex(want);
                }
            }
        }
        // Two empty pictures of equal size also pass here.
        if (count == 0)
            return ::testing::AssertionSuccess();
        message << count << (count == 1 ? " dot differs" : " dots differ") << " of "
                << expected.Width() << "x" << expected.Height() << ", first:" << first;
    }
    return ::testing::AssertionFailure()
           << message.str() << WriteArtifacts(actual, expected, name, tolerance);
}

}  // namespace velmora::test
