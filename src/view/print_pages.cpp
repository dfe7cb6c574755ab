/*
 * Plans a print that fills the page and draws it. PlanScaledPrint turns a page and an image header
 * into a picture, its sheets and their positions; DrawScaledSheets walks those sheets, composing
 * each in bands and adding captions. A plan is in the pixels of the page it was made for and
 * nothing rescales it later, so a reduced page has to be planned anew.
 */
#include "view/print_pages.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "res/strings.h"
#include "view/print_compose.h"
#include "widgets/canvas_image.h"

namespace velmora {
namespace {

// The caption's strip and its letters, in millimetres: small, but legible on any printer.
constexpr double kCaptionStripMm = 6.0;
constexpr double kCaptionLetterMm = 2.5;

int32_t PixelsOfMillimetres(double millimetres, double dpi) {
    // 6 mm at 600 dpi is 141.7, so 142 pixels.
    return static_cast<int32_t>(std::lround(millimetres / 25.4 * dpi));
}

}  // namespace

PrintPage PrintPageOf(const QPrinter& printer) {
    // Only the size of the area is kept, since PrintPage counts from the area's own corner.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    return {area.width(), area.height(), static_cast<double>(printer.logicalDpiX()),
            static_cast<double>(printer.logicalDpiY())};
}

ScaledPrintPlan PlanScaledPrint(const RipHeader& header, PrintScale scale, const PrintPage& page) {
    ScaledPrintPlan plan;
    plan.scale = scale;
    plan.page = page;
    if (scale == PrintScale::FitPage) {
        plan.picture = FitPagePicture(header, page.width, page.height, page.dpiX, page.dpiY);
        plan.grid = {1, 1};
        // The fitted picture is no larger than the page, so one tile holds it all; the minimum of
        // 1 covers a page without pixels.
        plan.sheets =
            TileSheets(plan.picture, std::max(page.width, 1), std::max(page.height, 1), 1);
        // A picture of 2400 x 2400 on a page of 2400 x 3200 starts at (0, 400).
        plan.origin = QPoint(static_cast<int>((page.width - plan.picture.width) / 2),
                             static_cast<int>((page.height - plan.picture.height) / 2));
        return plan;
    }
    // The strip never takes more than a quarter of the area, so a tile is left on any page.
    const int32_t strip =
        std::min(PixelsOfMillimetres(kCaptionStripMm, page.dpiY), page.height / 4);
    const int32_t tileWidth = std::max(page.width, 1);
    const int32_t tileHeight = std::max(page.height - strip, 1);
    plan.picture = ActualSizePicture(header, page.dpiX, page.dpiY);
    // The grid counts the full tiling even when the sheet list is cut, so a Count() above
    // sheets.size() shows that sheets were left out.
    plan.grid = SheetGridOf(plan.picture, tileWidth, tileHeight);
    plan.sheets = TileSheets(plan.picture, tileWidth, tileHeight, kMaxPrintSheets);
    plan.caption = QRect(0, tileHeight, page.width, strip);
    return plan;
}

int32_t PreviewReduction(const PrintPage& page, int64_t sheets) {
    int32_t n = 1;
    // Rounds up where ReducedPage rounds down, so the estimate is never below the pixels really
    // used.
    const auto pixels = [&](int64_t side, int32_t by) { return (side + by - 1) / by; };
    // One page of 4800 x 6400 is over the budget at n = 1 and fits at 2, with 2400 x 3200. The
    // bound of 1024 ends the search for any number of sheets.
    while (n < 1024 &&
           std::max<int64_t>(sheets, 1) * pixels(page.width, n) * pixels(page.height, n) >
               kPreviewPixels)
        ++n;
    return n;
}

PrintPage ReducedPage(const PrintPage& page, int32_t n) {
    // Pixels and resolution shrink together, so the paper keeps its physical size but for the
    // remainders dropped.
    return {page.width / n, page.height / n, page.dpiX / n, page.dpiY / n};
}

QString SheetCaption(const QString& fileName, const ScaledPrintPlan& plan,
                     const PrintSheet& sheet) {
    // Rows and columns count from 0 in the plan and from 1 on paper. The arguments fill the
    // string's markers in ascending number, so their order matters.
    return res::FindString(res::IDS_PRINT_SHEET_CAPTION)
        .arg(fileName)
        .arg(sheet.row + 1)
        .arg(sheet.column + 1)
        .arg(plan.grid.rows)
        .arg(plan.grid.columns)
        .arg(plan.picture.dotDpiX, 0, 'g', 6)
        .arg(plan.picture.dotDpiY, 0, 'g', 6);
}

bool DrawScaledSheets(QPainter& painter, const ScaledPrintPlan& plan,
                      const std::function<bool()>& newSheet, const CVELMORADoc& doc,
                      ReadableFile* file, ViewMode mode, const QString& fileName) {
    // Set on every sheet, since a new sheet may be a new device for the painter.
    const auto prepare = [&] {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Without it a PDF or print engine may store the bands as JPEG and blur the dots.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        QFont font = painter.font();
        // Sized from the plan's resolution, so letters shrink along with a reduced page; a pixel
        // size has to be above 0.
        font.setPixelSize(std::max(1, PixelsOfMillimetres(kCaptionLetterMm, plan.page.dpiY)));
        painter.setFont(font);
        painter.setPen(Qt::black);
    };
    bool going = true;
    for (size_t i = 0; going && i < plan.sheets.size(); ++i) {
        const PrintSheet& sheet = plan.sheets[i];
        // The first sheet uses the page the painter is already on. prepare() has to follow
        // newSheet(), as beginning a painter resets its settings.
        going = i == 0 || newSheet();
        if (going)
            prepare();
        // The short circuit keeps a refused sheet from being composed.
        going = going &&
                ComposeSheetBands(
                    doc, file, mode, plan.picture, sheet, [&](int32_t top, PixelCanvas& band) {
                        // A copy: a preview keeps what it is given.
                        painter.drawImage(plan.origin + QPoint(0, top), WrapCanvas(band).copy());
                        return true;
                    });
        if (going && !plan.caption.isEmpty()) {
            painter.drawText(plan.caption, Qt::AlignLeft | Qt::AlignVCenter,
                             SheetCaption(fileName, plan, sheet));
        }
    }
    return going;
}

}  // namespace velmora
