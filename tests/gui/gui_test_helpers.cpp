#include "gui/gui_test_helpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "dialogs/template_dialog.h"

namespace velmora::test {

void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer = std::move(answer), clock, poll, timeoutMs]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            answer(modal);
            *poll = nullptr;  // breaks the self-reference
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(5, [poll]() {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll]() {
        if (*poll)
            (*poll)();
    });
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
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

}  // namespace velmora::test
