/*
 * Wraps a canvas's pixel buffer in a QImage without copying, turning the stride from pixels into
 * bytes.
 */
#include "widgets/canvas_image.h"

#include "base/pixel_canvas.h"

namespace velmora {

QImage WrapCanvas(const PixelCanvas& canvas) {
    return QImage(reinterpret_cast<const uchar*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                  canvas.Stride() * 4, QImage::Format_RGB32);
}

}  // namespace velmora
