#pragma once

#include <QImage>
#include <QSize>
#include <string>

#include "base/pixel_canvas.h"
#include "gui/gui_test_helpers.h"
#include "picture_assertion.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/velmora_view.h"

namespace velmora::test {

// A multi-channel file wide and high enough for several default scroll steps, with random
// dots so that any shift of origin, zoom or channel shows in the picture.
void WriteNavigationFixture(const std::string& path, uint32_t seed = 7);

// What the compose function gives for `doc` at `view` in a client of `client` pixels.
PixelCanvas ComposedPicture(CVELMORADoc& doc, const ViewState& view, QSize client);

}  // namespace velmora::test
