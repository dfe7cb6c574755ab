/*
 * Puts the document's questions and messages on screen as modal Qt dialogs and hands the answers
 * back as plain values. Paths and message texts arrive as std::string: paths are converted through
 * QFile's name encoding, messages are looked up in the message table before they are shown. Attach
 * supplies the window that later dialogs take as parent, so it belongs before the first request
 * that should sit over the window.
 */
#include "app/qt_user_interaction.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include "app/recent_file_list.h"
#include "dialogs/color_view_dlg.h"
#include "dialogs/header_dlg.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/translation.h"
#include "widgets/window_caption.h"

namespace velmora {

QtUserInteraction::QtUserInteraction(RecentFileList& recentFiles, QObject* parent)
    : QObject(parent), m_recentFiles(recentFiles) {}

void QtUserInteraction::Attach(QWidget* mainWindow) {
    m_mainWindow = mainWindow;
}

// Any typed name is returned, as the framework's dialog does: a file that does not exist is
// the open command's to refuse, with its own message, not the dialog's.
std::optional<std::string> QtUserInteraction::AskOpenFileName(const OpenFileRequest& request) {
    QFileDialog dialog(m_mainWindow, QString::fromStdString(request.title),
                       FromFileSystemPath(request.folder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToFileSystemPath(dialog.selectedFiles().front());
}

QString QtUserInteraction::AskSaveFileName(const QString& initialName) {
    return QFileDialog::getSaveFileName(m_mainWindow, QString(), initialName);
}

// The core's messages come as the tables hold them, in Chinese; any other text stays as given.
void QtUserInteraction::ShowMessage(const std::string& text) {
    ShowMessage(res::Translated(res::TextTable::Messages, text.c_str()));
}

void QtUserInteraction::ShowMessage(const QString& text) {
    // The framework's message box for a plain OK box carries the exclamation icon.
    QMessageBox box(QMessageBox::Warning, res::FindString(AFX_IDS_APP_TITLE), text, QMessageBox::Ok,
                    m_mainWindow);
    box.exec();
}

bool QtUserInteraction::AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, res::FindString(AFX_IDS_APP_TITLE),
                    res::Translated(res::TextTable::Messages, text.c_str()),
                    QMessageBox::Yes | QMessageBox::No, m_mainWindow);
    return box.exec() == QMessageBox::Yes;
}

// Queues the box for the next pass of the event loop and returns at once, so the caller does not
// wait for an answer. One request is held at a time: while it is pending, a further text is
// dropped, not queued.
void QtUserInteraction::ShowMessageAfterPaint(const std::string& text) {
    if (m_messageAfterPaintPending)
        return;
    m_messageAfterPaintPending = true;
    // The text is captured by value because the lambda runs after this call has returned; with
    // `this` as context, the timer does nothing once the object is gone.
    QTimer::singleShot(0, this, [this, text]() {
        ShowMessage(text);
        // Cleared after the box closes, since its exec() runs a nested event loop: a repaint
        // behind the open box that asks again must not stack a second one.
        m_messageAfterPaintPending = false;
    });
}

bool QtUserInteraction::RunChannelLayoutDialog(ColorViewValues& values) {
    CColorViewDlg dialog(m_mainWindow);
    // The dialog edits its own values, so a cancel leaves the caller's untouched.
    dialog.Values() = values;
    if (dialog.DoModal() != res::IDOK)
        return false;
    values = dialog.Values();
    return true;
}

void QtUserInteraction::RunHeaderDialog(const std::string& path,
                                        const std::function<void()>& rewritten) {
    CHeaderDlg dialog(m_mainWindow);
    // Connected before the dialog runs, so that `rewritten` is called while it is still open; the
    // connection ends with the local dialog.
    connect(&dialog, &CHeaderDlg::HeaderRewritten, this, rewritten);
    dialog.ReadHeader(path);
    dialog.DoModal();
}

void QtUserInteraction::SetCaption(const std::string& caption) {
    // The QPointer turns null when the window is destroyed, so a late caption does nothing.
    if (m_mainWindow)
        SetShownCaption(m_mainWindow, FromFileSystemPath(caption));
}

void QtUserInteraction::AddToRecentFiles(const std::string& path) {
    m_recentFiles.Add(path);
}

std::string QtUserInteraction::ToFileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString QtUserInteraction::FromFileSystemPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace velmora
