#pragma once

#include <QObject>
#include <QString>

namespace velmora {

class QtUserInteraction;

// What the framework's document base does for the program: the document's title and the
// file it was last saved as, New, Save and Save As. The document's data never go into a
// file: Save writes an empty one. None of this touches the RIP state of CVELMORADoc.
class FrameworkDocument : public QObject {
    Q_OBJECT
  public:
    explicit FrameworkDocument(QtUserInteraction& ui, QObject* parent = nullptr);

    // "无标题" until the document has been saved, then the saved file's name.
    QString Title() const;
    // The framework's New: the document becomes untitled again, with no saved file.
    void OnNewDocument();
    // Saves to the file of the last Save As; without one it is Save As.
    void OnFileSave();
    // Asks for a file (confirming before an existing one is replaced) and saves there.
    void OnFileSaveAs();

  Q_SIGNALS:
    void TitleChanged();

  private:
    // False, after a message, when the file cannot be written.
    bool WriteEmptyFile(const QString& path);

    QtUserInteraction& m_ui;
    QString m_pathName;
};

}  // namespace velmora
