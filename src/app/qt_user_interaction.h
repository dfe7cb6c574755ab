#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "rip/user_interaction.h"

class QWidget;

namespace velmora {

class RecentFileList;

// The user interaction of the running program: Qt's file dialogs and message boxes, the two
// document dialogs, the main window's caption and the recent-file list. Until Attach is
// called there is no window: dialogs have no parent and caption updates do nothing.
class QtUserInteraction : public QObject, public IUserInteraction {
    Q_OBJECT
  public:
    explicit QtUserInteraction(RecentFileList& recentFiles, QObject* parent = nullptr);

    void Attach(QWidget* mainWindow);

    std::optional<std::string> AskOpenFileName(const OpenFileRequest& request) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void ShowMessageAfterPaint(const std::string& text) override;
    bool RunChannelLayoutDialog(ColorViewValues& values) override;
    void RunHeaderDialog(const std::string& path, const std::function<void()>& rewritten) override;
    void SetCaption(const std::string& caption) override;
    void AddToRecentFiles(const std::string& path) override;

    // The Save As dialog, starting at `initialName`; it asks before an existing file is
    // replaced. Empty when the user cancels.
    QString AskSaveFileName(const QString& initialName);
    void ShowMessage(const QString& text);

    // Paths travel through the document as the file system's bytes.
    static std::string ToFileSystemPath(const QString& path);
    static QString FromFileSystemPath(const std::string& path);

  private:
    RecentFileList& m_recentFiles;
    QPointer<QWidget> m_mainWindow;
    bool m_messageAfterPaintPending = false;
};

}  // namespace velmora
