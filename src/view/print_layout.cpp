/*
 * Works out how an image lies on a printer: the dots each printer pixel spans, the pixels that
 * makes, and their split into sheets. FitPagePicture and ActualSizePicture take the resolution
 * from DotResolutionOf and round sizes through PixelsFor; SheetGridOf and TileSheets then cut the
 * resulting ScaledPicture. No state is kept between calls, and a refused input travels on as a 0 x
 * 0 picture.
 */
#include "view/print_layout.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// ceil(dots / dotsPerPixel), at most `limit` when one is given, and at least 1. A quotient
// that rounding left a hair above a whole number counts as that number: the pixel it would
// add holds a sliver of a dot, printed as a line of its own.
int64_t PixelsFor(int64_t dots, double dotsPerPixel, int64_t limit) {
    const double quotient = static_cast<double>(dots) / dotsPerPixel;
    // The slack is relative: 2400.000000001 loses about 0.0000024 and gives 2400, while 2400.5
    // still gives 2401.
    const double pixels = std::ceil(quotient - quotient * 1e-9);
    // A picture beyond 2^62 pixels is not printable anyway.
    const double cap = limit > 0 ? static_cast<double>(limit) : 0x1p62;
    // The minimum is taken as a double because converting one beyond the int64_t range is
    // undefined.
    return std::max<int64_t>(1, static_cast<int64_t>(std::min(pixels, cap)));
}

bool HasImage(const RipHeader& header) {
    return header.Width > 0 && header.Height > 0;
}

}  // namespace

DotResolution DotResolutionOf(const RipHeader& header) {
    const double across = DotsPerInch(header.XDPI, header.BitsPerPixel);
    const double down = DotsPerInch(header.YDPI, 1);
    if (across > 0.0 && down > 0.0)
        return {across, down};
    if (across > 0.0)
        return {across, across};
    if (down > 0.0)
        return {down, down};
    // Results have both sides positive or both zero, which is why Known() can test x alone.
    return {};
}

ScaledPicture FitPagePicture(const RipHeader& header, int32_t areaWidth, int32_t areaHeight,
                             double deviceDpiX, double deviceDpiY) {
    // Written as !(x > 0.0), the test also turns away NaN.
    if (!HasImage(header) || areaWidth <= 0 || areaHeight <= 0 || !(deviceDpiX > 0.0) ||
        !(deviceDpiY > 0.0))
        return {};
    DotResolution dots = DotResolutionOf(header);
    const bool known = dots.Known();
    if (!known)
        dots = {1.0, 1.0};
    // The image's size in printer pixels at its physical size, then the one factor that fits
    // both sides.
    const double naturalWidth = header.Width / dots.x * deviceDpiX;
    const double naturalHeight = header.Height / dots.y * deviceDpiY;
    // 6000 x 3000 dots at 600 x 300 dpi on a 300 dpi device measure 3000 x 3000 pixels. An area of
    // 2400 x 3200 gives the factor 0.8, so 2.5 x 1.25 dots per pixel and a picture of 2400 x 2400.
    const double factor = std::min(areaWidth / naturalWidth, areaHeight / naturalHeight);
    ScaledPicture picture;
    picture.dotsPerPixelX = dots.x / (deviceDpiX * factor);
    picture.dotsPerPixelY = dots.y / (deviceDpiY * factor);
    // The area is the limit, so rounding can't push the fitted side a pixel past the paper.
    picture.width = PixelsFor(header.Width, picture.dotsPerPixelX, areaWidth);
    picture.height = PixelsFor(header.Height, picture.dotsPerPixelY, areaHeight);
    if (known) {
        picture.dotDpiX = dots.x;
        picture.dotDpiY = dots.y;
    }
    return picture;
}

ScaledPicture ActualSizePicture(const RipHeader& header, double deviceDpiX, double deviceDpiY) {
    if (!HasImage(header) || !(deviceDpiX > 0.0) || !(deviceDpiY > 0.0))
        return {};
    DotResolution dots = DotResolutionOf(header);
    // Taking the device's own resolution makes dotsPerPixel 1 on both axes.
    if (!dots.Known())
        dots = {deviceDpiX, deviceDpiY};
    ScaledPicture picture;
    picture.dotsPerPixelX = dots.x / deviceDpiX;
    picture.dotsPerPixelY = dots.y / deviceDpiY;
    picture.width = PixelsFor(header.Width, picture.dotsPerPixelX, 0);
    picture.height = PixelsFor(header.Height, picture.dotsPerPixelY, 0);
    picture.dotDpiX = dots.x;
    picture.dotDpiY = dots.y;
    return picture;
}

SheetGrid SheetGridOf(const ScaledPicture& picture, int32_t tileWidth, int32_t tileHeight) {
    tileWidth = std::max(tileWidth, 1);
    tileHeight = std::max(tileHeight, 1);
    // Rounds up: 5000 pixels in tiles of 2400 take 3 columns. PixelsFor's cap of 2^62 leaves room
    // for the addition.
    return {(picture.height + tileHeight - 1) / tileHeight,
            (picture.width + tileWidth - 1) / tileWidth};
}

std::vector<PrintSheet> TileSheets(const ScaledPicture& picture, int32_t tileWidth,
                                   int32_t tileHeight, int64_t limit) {
    tileWidth = std::max(tileWidth, 1);
    tileHeight = std::max(tileHeight, 1);
    const SheetGrid grid = SheetGridOf(picture, tileWidth, tileHeight);
    if (grid.Count() == 0)
        return {PrintSheet{}};
    std::vector<PrintSheet> sheets;
    for (int64_t row = 0; row < grid.rows; ++row) {
        for (int64_t column = 0; column < grid.columns; ++column) {
            // Tested before each sheet is added, so a huge grid costs no more than `limit`
            // entries.
            if (static_cast<int64_t>(sheets.size()) >= limit)
                return sheets;
            PrintSheet sheet;
            sheet.row = row;
            sheet.column = column;
            sheet.left = column * tileWidth;
            sheet.top = row * tileHeight;
            // With 5000 pixels in tiles of 2400, column 2 starts at 4800 and is 200 wide.
            sheet.width =
                static_cast<int32_t>(std::min<int64_t>(tileWidth, picture.width - sheet.left));
            sheet.height =
                static_cast<int32_t>(std::min<int64_t>(tileHeight, picture.height - sheet.top));
            sheets.push_back(sheet);
        }
    }
    return sheets;
}

}  // namespace velmora
