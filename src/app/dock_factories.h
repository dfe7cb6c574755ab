#pragma once

namespace velmora {

class CompareMode;
class CursorReadout;
class CVELMORAView;

// The cursor readout of `view`, one for the status bar's pane, the readout dock and the copy
// command alike; made, as a child of the view, by the first of them to ask.
CursorReadout& ViewReadout(CVELMORAView& view);

// The readout and the marks of the view follow compare mode's picture: the readout reads the
// file shown, from where its picture starts; the marks keep off the difference picture's red
// and blue.
void FollowComparePicture(CompareMode& compare, CVELMORAView& view);

}  // namespace velmora
