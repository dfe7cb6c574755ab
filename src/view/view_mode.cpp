/*
 * Hands a draw to the compose function of its view mode; only the tone view receives the overview.
 */
#include "view/view_mode.h"

#include "view/tone_compose.h"

namespace velmora {

void ComposeView(CVELMORADoc& doc, const ViewState& view, ViewMode mode, PixelCanvas& canvas,
                 const ToneOverview* overview) {
    // Having no default lets compilers warn about an unhandled mode.
    switch (mode) {
        case ViewMode::Dots:
            ComposeChannelView(doc, view, canvas);
            return;
        case ViewMode::Tone:
            ComposeToneView(doc, view, canvas, overview);
            return;
    }
}

}  // namespace velmora
