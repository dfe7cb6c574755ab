#pragma once

#include <QObject>
#include <QString>

namespace velmora {

class CVELMORADoc;
class QtUserInteraction;

// What the framework's document base does for the program: the document's title and the
// file it was last saved as, New, Save and Save As. The document's data never go into a
// file: Save writes an empty one, and so refuses, with a message, to write over the RIP file
// that `document` holds (by any path or link to it). None of this touches the RIP state of
// CVELMORADoc.
class FrameworkDocument : public QObject {
    Q_OBJECT
  public:
    FrameworkDocument(QtUserInteraction& ui, const CVELMORADoc& document,
                      QObject* parent = nullptr);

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
    // False, after a message, when the file cannot be written or is the open RIP file.
    bool WriteEmptyFile(const QString& path);
    bool IsTheOpenRipFile(const QString& path) const;

    QtUserInteraction& m_ui;
    const CVELMORADoc& m_document;
    QString m_pathName;
};

}  // namespace velmora
