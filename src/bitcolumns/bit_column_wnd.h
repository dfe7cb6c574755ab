#pragma once

class QWidget;

namespace velmora {

// The bit-column viewer command: asks for a file, opens a new independent popup owned by
// `view`'s top-level window and loads the file into it after the options dialog.
void OpenBitColumnViewer(QWidget* view);

}  // namespace velmora
