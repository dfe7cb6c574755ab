#include "view_test_support.h"

#include <sstream>

#include "rip_file_builder.h"

namespace velmora::test {

void WriteNavigationFixture(const std::string& path, uint32_t seed) {
    RipFileBuilder builder(3, 512, 1200);
    builder.FillRandom(seed, 0.3);
    builder.WriteTo(path);
}

PixelCanvas ComposedPicture(CVELMORADoc& doc, const ViewState& view, QSize client) {
    PixelCanvas canvas(client.width(), client.height());
    ComposeChannelView(doc, view, canvas);
    return canvas;
}

::testing::AssertionResult SamePicture(const QImage& actual, const PixelCanvas& expected) {
    if (actual.width() != expected.Width() || actual.height() != expected.Height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.Width() << "x" << expected.Height();
    }
    const QImage image = actual.convertToFormat(QImage::Format_RGB32);
    std::ostringstream differences;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF got = PixelCanvas::FromStored(row[x]);
            const COLORREF want = expected.GetPixel(x, y);
            if (got == want)
                continue;
            if (count < 8) {
                differences << " (" << x << "," << y << ") 0x" << std::hex << got << " not 0x"
                            << want << std::dec;
            }
            ++count;
        }
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " dots differ, first:" << differences.str();
}

}  // namespace velmora::test
