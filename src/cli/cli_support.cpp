#include <QImage>
#include <QRegularExpression>
#include <cstdio>

#include "cli/cli.h"
#include "widgets/canvas_image.h"

namespace velmora {

std::optional<QSize> ParseClientSize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        return std::nullopt;
    return QSize(width, height);
}

bool SaveCanvasPng(const PixelCanvas& canvas, const QString& path) {
    if (!WrapCanvas(canvas).save(path, "PNG")) {
        std::fprintf(stderr, "velmora: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace velmora
