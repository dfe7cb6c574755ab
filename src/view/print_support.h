#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace velmora {

// The application's one printer, made on first use (after the QApplication) and kept until
// the application ends, so what Print Setup and the print dialog choose carries over to every
// later print and preview of the run.
QPrinter& SharedPrinter();

// ID_FILE_PRINT_SETUP: the page setup dialog on the shared printer.
void RunPrintSetup(QWidget* parent);

// The print dialog on the shared printer; on OK `print` draws the job. False when cancelled.
bool RunPrintDialog(QWidget* parent, const std::function<void(QPrinter&)>& print);

// A modal print preview window on the shared printer whose pages `print` draws, again each
// time the preview needs them (zoom, orientation, page setup in the preview).
void RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& print);

}  // namespace velmora
