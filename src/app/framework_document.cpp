/*
 * Keeps the saved path and the title that follows from it. Save and Save As both write through
 * WriteEmptyFile, which checks for the open RIP file before it touches the disk.
 */
#include "app/framework_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/qt_user_interaction.h"
#include "base/file_layer.h"
#include "res/strings.h"
#include "rip/velmora_doc.h"

namespace velmora {

FrameworkDocument::FrameworkDocument(QtUserInteraction& ui, const CVELMORADoc& document,
                                     QObject* parent)
    : QObject(parent), m_ui(ui), m_document(document) {}

QString FrameworkDocument::Title() const {
    if (m_pathName.isEmpty())
        return res::FindString(res::AFX_IDS_UNTITLED);
    return QFileInfo(m_pathName).fileName();
}

void FrameworkDocument::OnNewDocument() {
    m_pathName.clear();
    Q_EMIT TitleChanged();
}

void FrameworkDocument::OnFileSave() {
    if (m_pathName.isEmpty()) {
        OnFileSaveAs();
        return;
    }
    WriteEmptyFile(m_pathName);
}

void FrameworkDocument::OnFileSaveAs() {
    const QString initialName = m_pathName.isEmpty() ? Title() : m_pathName;
    const QString path = m_ui.AskSaveFileName(initialName);
    // A cancelled dialog, a refusal or a failed write leaves the old path and title as they were.
    if (path.isEmpty() || !WriteEmptyFile(path))
        return;
    m_pathName = path;
    Q_EMIT TitleChanged();
}

bool FrameworkDocument::IsTheOpenRipFile(const QString& path) const {
    if (m_document.m_ripPath.empty())
        return false;
    FileSystem& fileSystem = DefaultFileSystem();
    const auto target = fileSystem.Stat(QtUserInteraction::ToFileSystemPath(path));
    const auto rip = fileSystem.Stat(m_document.m_ripPath);
    // Device and inode identify the file itself, so another spelling of the path or a hard link
    // still matches. If either Stat fails, as for a name that does not exist yet, the answer is
    // false.
    return target && rip && target->device == rip->device && target->inode == rip->inode;
}

bool FrameworkDocument::WriteEmptyFile(const QString& path) {
    // Has to come before the open below, which truncates the file at once.
    if (IsTheOpenRipFile(path)) {
        m_ui.ShowMessage(
            res::FindString(res::IDS_SAVE_OVER_RIP_FILE).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.flush()) {
        m_ui.ShowMessage(
            res::FindString(res::AFX_IDP_FAILED_TO_SAVE_DOC).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    file.close();
    return true;
}

}  // namespace velmora
