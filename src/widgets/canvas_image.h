#pragma once

#include <QImage>

namespace velmora {

class PixelCanvas;

// The canvas as an image sharing its pixels (valid while the canvas lives and keeps its size).
QImage WrapCanvas(const PixelCanvas& canvas);

}  // namespace velmora
