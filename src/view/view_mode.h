#pragma once

#include "base/pixel_canvas.h"
#include "view/compose.h"

namespace velmora {

class CVELMORADoc;
class ToneOverview;

// The two pictures of a file: the dot view (ComposeChannelView, the default) and the tone view
// (ComposeToneView).
enum class ViewMode { Dots, Tone };

// The one place where a draw chooses its picture: every target (screen, printer, preview,
// export) draws the chosen view through here. The tone view takes its counts from `overview`
// where it can (ComposeToneView).
void ComposeView(CVELMORADoc& doc, const ViewState& view, ViewMode mode, PixelCanvas& canvas,
                 const ToneOverview* overview = nullptr);

}  // namespace velmora
