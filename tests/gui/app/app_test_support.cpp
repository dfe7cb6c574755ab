/*
 * Scripts the answers to modal dialogs, keeps the settings apart and starts the application for
 * the window tests. A test calls an answer function before the action that opens the modal and
 * reads its SeenModal afterwards; the callback holds only a pointer, so that record must outlive
 * it. Both Start overloads end in InitInstance.
 */
#include "app_test_support.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

#include "gui/gui_test_helpers.h"

namespace velmora::test {

void AnswerFileDialog(const QString& path, SeenModal* seen) {
    AnswerNextModal([path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (seen != nullptr) {
            seen->shown = true;
            seen->caption = modal->windowTitle();
            if (dialog != nullptr) {
                seen->fileDialogMode = dialog->acceptMode();
                seen->fileDialogFolder = dialog->directory().absolutePath();
                const QStringList selected = dialog->selectedFiles();
                seen->fileDialogProposal = selected.isEmpty() ? QString() : selected.front();
            }
        }
        // A modal of another kind is closed as well; fileDialogMode then stays unset, which tells
        // the two cases apart.
        if (dialog == nullptr || path.isEmpty()) {
            modal->close();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog declares accept() protected, so the call goes through QDialog, where it is
        // public; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
}

void AnswerMessageBox(SeenModal* seen) {
    AnswerNextModal([seen](QWidget* modal) {
        seen->shown = true;
        seen->caption = modal->windowTitle();
        seen->text = MessageBoxText(modal);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                seen->okText = ok->text();
                ok->click();
            } else {
                box->accept();
            }
        } else {
            modal->close();
        }
    });
}

void ClearProgramSettings() {
    // A folder of this process's own, so that test programs running side by side never share
    // a recent-file list.
    static const QTemporaryDir settingsDir;
    // The static initializer runs once per process, before the first QSettings below, because
    // setPath does not affect objects that already exist.
    static const bool settingsMoved = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        return true;
    }();
    static_cast<void>(settingsMoved);
    QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("VELMORA"))
        .clear();
}

QString ToQString(const std::string& path) {
    return QString::fromStdString(path);
}

void AppTest::Start(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    Start(bytes);
}

void AppTest::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"velmora"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(m_app.InitInstance(all));
}

QString AppTest::WriteRipFile(const std::string& name, int32_t colors) const {
    // Four bytes a line give 32 dots, by 3 lines.
    RipFileBuilder builder(colors, 4, 3);
    builder.SetDot(0, 1, 5);
    const std::string path = m_dir.File(name);
    builder.WriteTo(path);
    return ToQString(path);
}

}  // namespace velmora::test
