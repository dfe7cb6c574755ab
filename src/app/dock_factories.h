#pragma once

namespace velmora {

class CursorReadout;
class CVELMORAView;

// The cursor readout of `view`, one for the status bar's pane, the readout dock and the copy
// command alike; made, as a child of the view, by the first of them to ask.
CursorReadout& ViewReadout(CVELMORAView& view);

}  // namespace velmora
