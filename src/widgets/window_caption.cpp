/*
 * Doubles each "[*]" in a caption, which Qt then shows as a single literal one.
 */
#include "widgets/window_caption.h"

#include <QWidget>

namespace velmora {

void SetShownCaption(QWidget* window, const QString& text) {
    QString escaped = text;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window->setWindowTitle(escaped);
}

}  // namespace velmora
