#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "base/pixel_canvas.h"
#include "gui/qt_message_guard.h"

class QImage;
class QLineEdit;

namespace velmora {
class CVELMORAView;
class TemplateDialog;
}  // namespace velmora

namespace velmora::test {

// Runs `answer` on the next modal widget (dialog or message box) once it is open, from the
// event loop that the modal widget itself runs. Gives up after `timeoutMs` so a test whose
// dialog never appears fails instead of hanging.
void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = 5000);

// The text of a QMessageBox, or empty when `modal` is not one.
QString MessageBoxText(QWidget* modal);

// What the view shows once the frame it waits for has arrived (or after ten seconds).
QImage ShownPicture(CVELMORAView& view);

// Counts the paints of the widgets it filters the events of (installEventFilter), so that a
// test sees whether they were drawn again.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A copy of `image`, in any format, as a canvas for the suite's picture assertion.
PixelCanvas CanvasOf(const QImage& image);

// Qt's page setup dialog warns when its printer is no system printer, as the shared printer
// is on a machine without any; this claims that warning there, and is idle elsewhere or when
// `opens` is false.
class ExpectPageSetupWarning : public ExpectQtWarning {
  public:
    explicit ExpectPageSetupWarning(bool opens = true);
};

// What a program run printed, in Qt's strings for the tests that parse it with Qt.
struct ProgramRun {
    int exitCode = -1;  // -1 when it could not be started or did not exit normally
    QString out;
    QString err;
};
// Runs `program` with `arguments` (no shell) and waits for it, as a script would.
ProgramRun RunQtProgram(const QString& program, const QStringList& arguments);

// The edit field `id` of a template dialog; null when there is none.
QLineEdit* Edit(const TemplateDialog& dialog, int32_t id);
// Replaces the field's text by typing, as a user would.
void Type(const TemplateDialog& dialog, int32_t id, const QString& text);

}  // namespace velmora::test
