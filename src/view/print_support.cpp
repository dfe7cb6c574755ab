/*
 * Keeps one printer and one scale choice for the run and shows them in the page setup, print and
 * preview dialogs. The printer is made on first request and deleted with the application object.
 * Both printing paths read the scale from the same variable, so a choice made in one dialog is the
 * preselected one in the other. The drawing itself is left to the job the caller passes in.
 */
#include "view/print_support.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

#include "res/strings.h"

namespace velmora {

namespace {

QPrinter* g_printer = nullptr;
PrintScale g_scale = PrintScale::Window;

// Runs as a Qt post routine while the application object is being destroyed, not later among the
// static destructors.
void DeleteSharedPrinter() {
    delete g_printer;
    g_printer = nullptr;
}

struct ScaleChoice {
    PrintScale scale;
    int32_t text;
    const char* objectName;  // for tests to find the control
};

// The order here is the order of both the radio buttons and the combo box entries.
constexpr std::array kScaleChoices = {
    ScaleChoice{PrintScale::Window, res::IDS_PRINT_SCALE_WINDOW, "printScaleWindow"},
    ScaleChoice{PrintScale::FitPage, res::IDS_PRINT_SCALE_FIT_PAGE, "printScaleFitPage"},
    ScaleChoice{PrintScale::ActualSize, res::IDS_PRINT_SCALE_ACTUAL_SIZE, "printScaleActualSize"},
};

// The print dialog's tab: one radio button per choice, the chosen one checked.
QWidget* MakeScaleTab(QButtonGroup& group) {
    auto* tab = new QWidget;
    // The print dialog takes a tab's label from the widget's window title.
    tab->setWindowTitle(res::FindString(res::IDS_PRINT_SCALE_TAB));
    auto* layout = new QVBoxLayout(tab);
    for (const ScaleChoice& choice : kScaleChoices) {
        auto* button = new QRadioButton(res::FindString(choice.text), tab);
        button->setObjectName(QLatin1String(choice.objectName));
        button->setChecked(choice.scale == g_scale);
        // The id is the enum value itself, so RunPrintDialog turns checkedId() back into a scale
        // with a cast.
        group.addButton(button, static_cast<int>(choice.scale));
        layout->addWidget(button);
    }
    layout->addStretch();
    return tab;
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

PrintScale ChosenPrintScale() {
    return g_scale;
}

void SetChosenPrintScale(PrintScale scale) {
    g_scale = scale;
}

void RunPrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(&SharedPrinter(), parent);
    dialog.exec();
}

bool RunPrintDialog(QWidget* parent, const PrintJob& print) {
    QPrintDialog dialog(&SharedPrinter(), parent);
    // A job's sheets follow from the choice of scale: there is no range to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    QButtonGroup group;
    dialog.setOptionTabs({MakeScaleTab(group)});
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetChosenPrintScale(static_cast<PrintScale>(group.checkedId()));
    print(SharedPrinter(), g_scale);
    return true;
}

void RunPrintPreview(QWidget* parent, const PrintJob& print) {
    QPrintPreviewDialog preview(&SharedPrinter(), parent);
    // Capturing `print` by reference holds because exec() below returns before the caller's job
    // can go away.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&print](QPrinter* printer) { print(*printer, g_scale); });
    auto* choice = new QComboBox(&preview);
    choice->setObjectName(QStringLiteral("printScaleChoice"));
    for (const ScaleChoice& entry : kScaleChoices) {
        choice->addItem(res::FindString(entry.text), static_cast<int>(entry.scale));
        if (entry.scale == g_scale)
            choice->setCurrentIndex(choice->count() - 1);
    }
    if (auto* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(choice);
    }
    // Connected after the box is filled: the first addItem makes index 0 current and emits this
    // signal, which would overwrite the kept scale with PrintScale::Window.
    QObject::connect(choice, &QComboBox::currentIndexChanged, &preview, [&preview, choice] {
        SetChosenPrintScale(static_cast<PrintScale>(choice->currentData().toInt()));
        // updatePreview() makes the dialog emit paintRequested again, and the handler above then
        // draws with the new scale.
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->updatePreview();
    });
    preview.exec();
}

}  // namespace velmora
