#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <span>
#include <string>

// The main toolbar (resource 128) and the program's icons, drawn by code.
namespace velmora::res {

inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

// The buttons left to right; ID_SEPARATOR stands for a separator.
std::span<const int32_t> MainToolbarButtons();
// The 16 x 15 picture of toolbar button `commandId` on a transparent ground; a null image
// when the toolbar has no such button.
QImage DrawToolbarImage(int32_t commandId);
// Icon resource 128, the application icon; a null icon for any other id.
QIcon LoadIconResource(int32_t id);
// The application icon at size x size pixels, as the window and the desktop show it.
QImage DrawApplicationIcon(int size);
// The same drawing as a scalable SVG document, with the geometry of the 48-pixel icon.
std::string ApplicationIconSvg();

}  // namespace velmora::res
