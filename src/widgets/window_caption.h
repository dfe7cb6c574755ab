#pragma once

#include <QString>

class QWidget;

namespace velmora {

// Sets the caption `window` shows to `text` exactly, where Qt alone would take a "[*]" in it
// for its mark of a modified window.
void SetShownCaption(QWidget* window, const QString& text);

}  // namespace velmora
