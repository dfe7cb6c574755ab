#pragma once

#include "base/pixel_canvas.h"
#include "view/compose.h"

namespace velmora {

class CVELMORADoc;

// The two pictures of a file: the dot view (ComposeChannelView, the default) and the tone view
// (ComposeToneView).
enum class ViewMode { Dots, Tone };

// The one place where a draw chooses its picture: every target (screen, printer, preview,
// export) draws the chosen view through here.
void ComposeView(CVELMORADoc& doc, const ViewState& view, ViewMode mode, PixelCanvas& canvas);

}  // namespace velmora
