/*
 * Writes the seeded random chart file that the view tests open, and composes the channel picture
 * they expect directly from a document, a view state and a size.
 */
#include "view_test_support.h"

#include <gtest/gtest.h>

#include <QTest>

#include "rip_file_builder.h"
#include "view/velmora_view.h"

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

}  // namespace velmora::test
