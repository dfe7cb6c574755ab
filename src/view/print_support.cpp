#include "view/print_support.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace velmora {

namespace {

QPrinter* g_printer = nullptr;

void DeleteSharedPrinter() {
    delete g_printer;
    g_printer = nullptr;
}

}  // namespace

QPrinter& SharedPrinter() {
    if (g_printer == nullptr) {
        // Printer resolution: a picture pixel is one printer dot, as the view maps nothing.
        g_printer = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(DeleteSharedPrinter);
    }
    return *g_printer;
}

void RunPrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(&SharedPrinter(), parent);
    dialog.exec();
}

bool RunPrintDialog(QWidget* parent, const std::function<void(QPrinter&)>& print) {
    QPrintDialog dialog(&SharedPrinter(), parent);
    // The job is always one page: there is no range to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(SharedPrinter());
    return true;
}

void RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& print) {
    QPrintPreviewDialog preview(&SharedPrinter(), parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&print](QPrinter* printer) { print(*printer); });
    preview.exec();
}

}  // namespace velmora
