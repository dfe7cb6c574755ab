/*
 * Supplies the GUI tests with ways to act on modal dialogs, capture what a view has drawn, and run
 * a program. Modal widgets block their caller, so AnswerNextModal polls with a timer that fires
 * inside the modal's own event loop. Edit and Type then work on the fields of the dialog it found.
 */
#include "gui/gui_test_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "run_program.h"
#include "view/print_support.h"
#include "view/velmora_view.h"
#include "widgets/template_dialog.h"

namespace velmora::test {

QImage ShownPicture(CVELMORAView& view) {
    // Waiting processes events, so the draw can finish meanwhile. A timeout records a failure but
    // still returns the current picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.IsDrawing(); }, 10000))
        << "the draw did not finish";
    return view.grab().toImage();
}

PixelCanvas CanvasOf(const QImage& image) {
    // RGB32 keeps each dot as the canvas does: 0xFFRRGGBB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    PixelCanvas canvas(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        std::copy(row, row + rgb.width(), canvas.Row(y));
    }
    return canvas;
}

// The printer is consulted only when `opens` is true, because the && stops at a false left side.
ExpectPageSetupWarning::ExpectPageSetupWarning(bool opens)
    : ExpectQtWarning(QStringLiteral("QPageSetupDialog: Cannot be used on non-native printers"),
                      opens && SharedPrinter().outputFormat() != QPrinter::NativeFormat) {}

void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs) {
    // Parented to the application, so a test that ends before the modal appears leaves
    // nothing behind: the timer goes with the application at the latest.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    // Shared with the lambda, which runs after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, timeoutMs, answer]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before answering, since `answer` may run an event loop in which the poll
            // would fire again. deleteLater keeps the timer, and the lambda it owns, alive until
            // `answer` is done.
            poll->stop();
            poll->deleteLater();
            answer(modal);
        } else if (clock->elapsed() > timeoutMs) {
            // Giving up records no failure; the test's own checks have to notice.
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

QString MessageBoxText(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return box->text();
    return {};
}

QLineEdit* Edit(const TemplateDialog& dialog, int32_t id) {
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

void Type(const TemplateDialog& dialog, int32_t id, const QString& text) {
    QLineEdit* edit = Edit(dialog, id);
    if (edit == nullptr) {
        ADD_FAILURE() << "no edit field " << id;
        return;
    }
    edit->setFocus();
    edit->selectAll();
    // Deleting first means that an empty `text` leaves the field empty.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

ProgramRun RunQtProgram(const QString& program, const QStringList& arguments) {
    std::vector<std::string> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    const ProgramOutcome outcome = RunProgram(program.toStdString(), texts);
    return {outcome.exitCode, QString::fromStdString(outcome.out),
            QString::fromStdString(outcome.err)};
}

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint)
        ++paints;
    // False passes the event on; true would keep the widget from painting.
    return false;
}

}  // namespace velmora::test
