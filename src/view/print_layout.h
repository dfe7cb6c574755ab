#pragma once

#include <cstdint>
#include <vector>

#include "rip/rip_header.h"

namespace velmora {

// How a print lays the document on paper: the window's picture at one printer dot per picture
// pixel (the default), the whole image scaled to fit the printable area, or the whole image at
// its physical size over as many sheets as it needs.
enum class PrintScale { Window, FitPage, ActualSize };

// The whole image drawn for a printer: picture pixel (px, py) covers the dot area
// px x dotsPerPixelX <= x < (px + 1) x dotsPerPixelX, py x dotsPerPixelY <= y <
// (py + 1) x dotsPerPixelY, dot (x, y) being the unit square at x, y. width x height pixels
// cover the image (DotsPerLine x Height dots); 0 x 0 with no image.
struct ScaledPicture {
    double dotsPerPixelX = 1.0;
    double dotsPerPixelY = 1.0;
    int64_t width = 0;
    int64_t height = 0;
    // The dots per inch the layout took for the image, across and down.
    double dotDpiX = 0.0;
    double dotDpiY = 0.0;
};

// The dots per inch of the image, across as DotsPerInch has it for XDPI and the derived
// BitsPerPixel in word 32, down YDPI: both when both are positive, the positive one for both
// when only one is (square dots), {0, 0} when neither is.
struct DotResolution {
    double x = 0.0;
    double y = 0.0;
    bool Known() const { return x > 0.0; }
};
DotResolution DotResolutionOf(const RipHeader& header);

// The image scaled to the largest size that fits an area of areaWidth x areaHeight printer
// pixels on a device of deviceDpiX x deviceDpiY, keeping the aspect that XDPI and YDPI give
// (square dots when the resolution is not known). `header` holds DotsPerLine in word 20. An
// image or area without pixels, or a resolution that is not positive, gives no picture.
ScaledPicture FitPagePicture(const RipHeader& header, int32_t areaWidth, int32_t areaHeight,
                             double deviceDpiX, double deviceDpiY);

// The image at its physical size on a device of deviceDpiX x deviceDpiY. When the image's
// resolution is not known each dot takes one printer pixel, as the window's picture does at
// zoom 1.
ScaledPicture ActualSizePicture(const RipHeader& header, double deviceDpiX, double deviceDpiY);

// One sheet of a tiled print: its place in the grid (from 0) and the picture's pixels it
// shows, columns left to left + width - 1 and lines top to top + height - 1.
struct PrintSheet {
    int64_t row = 0;
    int64_t column = 0;
    int64_t left = 0;
    int64_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The grid of tiles of tileWidth x tileHeight pixels (both at least 1) that covers the
// picture: ceil(width / tileWidth) columns by ceil(height / tileHeight) rows.
struct SheetGrid {
    int64_t rows = 0;
    int64_t columns = 0;
    // rows x columns, INT64_MAX where that overflows.
    int64_t Count() const {
        int64_t count = 0;
        return __builtin_mul_overflow(rows, columns, &count) ? INT64_MAX : count;
    }
};
SheetGrid SheetGridOf(const ScaledPicture& picture, int32_t tileWidth, int32_t tileHeight);

// The sheets of that grid in reading order, row by row; the tiles of the last column and row
// are cut to the picture. A picture without pixels gives one empty sheet, so that a job always
// has a page. At most `limit` sheets are listed.
std::vector<PrintSheet> TileSheets(const ScaledPicture& picture, int32_t tileWidth,
                                   int32_t tileHeight, int64_t limit);

}  // namespace velmora
