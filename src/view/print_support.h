#pragma once

#include <functional>

#include "view/print_layout.h"

class QPrinter;
class QWidget;

namespace velmora {

// The application's one printer, made on first use (after the QApplication) and kept until
// the application ends, so what Print Setup and the print dialog choose carries over to every
// later print and preview of the run.
QPrinter& SharedPrinter();

// How the print dialog and the preview lay the image on paper, kept for the run as the
// printer's settings are: PrintScale::Window until the user chooses otherwise.
PrintScale ChosenPrintScale();
void SetChosenPrintScale(PrintScale scale);

// ID_FILE_PRINT_SETUP: the page setup dialog on the shared printer.
void RunPrintSetup(QWidget* parent);

// Draws a job on a printer in the given way.
using PrintJob = std::function<void(QPrinter&, PrintScale)>;

// The print dialog on the shared printer, with a tab that chooses the way of laying the image
// on paper; on OK the choice is kept and `print` draws the job with it. False when cancelled.
bool RunPrintDialog(QWidget* parent, const PrintJob& print);

// A modal print preview window on the shared printer whose pages `print` draws, again each
// time the preview needs them (zoom, orientation, page setup in the preview, and the choice
// of the way of laying the image on paper in its tool bar, which is kept).
void RunPrintPreview(QWidget* parent, const PrintJob& print);

}  // namespace velmora
