#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "base/file_layer.h"
#include "view/print_layout.h"
#include "view/view_mode.h"

class QPainter;
class QPrinter;

namespace velmora {

class CVELMORADoc;

// The page a print draws on: its printable area in device pixels, with the painter's origin at
// the area's top left, and the device's dots per inch.
struct PrintPage {
    int32_t width = 0;
    int32_t height = 0;
    double dpiX = 0.0;
    double dpiY = 0.0;
};
PrintPage PrintPageOf(const QPrinter& printer);

// A tiling past this many sheets is refused instead of sent to the printer.
inline constexpr int64_t kMaxPrintSheets = 1000;

// The sheets of a print that fills the page (FitPage or ActualSize) and where the picture lies
// on each. Fit: one sheet, the picture centred in the area. Actual size: tiles of the area
// less a caption strip at its foot, each at the area's top left, so that sheets trimmed to
// their tiles join edge to edge; the grid may hold more sheets than are listed (at most
// kMaxPrintSheets are). A document without an image prints one empty sheet.
struct ScaledPrintPlan {
    PrintScale scale = PrintScale::FitPage;
    PrintPage page;
    ScaledPicture picture;
    SheetGrid grid;
    std::vector<PrintSheet> sheets;
    QPoint origin;  // the tile's top left on every sheet
    QRect caption;  // the caption's strip on every sheet; empty for a fit
};
ScaledPrintPlan PlanScaledPrint(const RipHeader& header, PrintScale scale, const PrintPage& page);

// A print preview holds every page it shows in memory: its pages are drawn for a device of
// 1 / n of the printer's resolution, n the smallest whole number at which `sheets` pages take
// at most kPreviewPixels pixels in all (1 when they fit as they are).
inline constexpr int64_t kPreviewPixels = int64_t{16} << 20;
int32_t PreviewReduction(const PrintPage& page, int64_t sheets);
// The page as a device of 1 / n of its resolution sees it.
PrintPage ReducedPage(const PrintPage& page, int32_t n);

// The caption of a tiled sheet: the file's name, the sheet's row and column, the scale.
QString SheetCaption(const QString& fileName, const ScaledPrintPlan& plan, const PrintSheet& sheet);

// Draws the plan's sheets with `painter`, calling `newSheet` between two sheets (false stops
// the job, and false is returned): each sheet's picture composed band by band
// (ComposeSheetBands) in the document's view `mode` and drawn one picture pixel to one device
// pixel, then, on tiled sheets, the caption. A null `file` leaves the pictures white. The
// painter's render hints, font and pen are set for every sheet, so a `newSheet` may begin the
// same painter anew on another device.
bool DrawScaledSheets(QPainter& painter, const ScaledPrintPlan& plan,
                      const std::function<bool()>& newSheet, const CVELMORADoc& doc,
                      ReadableFile* file, ViewMode mode, const QString& fileName);

}  // namespace velmora
