#pragma once

#include <QWidget>
#include <functional>

namespace velmora::test {

// Runs `answer` on the next modal widget (dialog or message box) once it is open, from the
// event loop that the modal widget itself runs. Gives up after `timeoutMs` so a test whose
// dialog never appears fails instead of hanging.
void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = 5000);

// The text of a QMessageBox, or empty when `modal` is not one.
QString MessageBoxText(QWidget* modal);

}  // namespace velmora::test
