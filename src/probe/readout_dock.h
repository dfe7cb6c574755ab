#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>

#include "probe/readout.h"
#include "rip/document_listener.h"

class QPlainTextEdit;
class QPushButton;

namespace velmora {

class CVELMORADoc;
class CVELMORAView;

// The readout of the dot under the pointer in `view`, read from the file at every move of
// the pointer, of the view's origin or zoom and of the document; never from the draw's
// buffers. Listens to the view's document while it lives; make it a child of the view.
class CursorReadout : public QObject, public IDocumentListener {
    Q_OBJECT
  public:
    explicit CursorReadout(CVELMORAView& view, QObject* parent = nullptr);
    ~CursorReadout() override;

    // Empty while the pointer is off the view or no file is open.
    const std::optional<Readout>& Current() const { return m_readout; }
    // One line for the status bar; empty without a readout.
    QString Summary() const;
    // One line for the position and one per channel; empty without a readout.
    QString Text() const;
    // The JSON form (ReadoutJson); empty without a readout.
    QString Json() const;

    // Reads the readout of client pixel `pixel` (device pixels) and tells of it.
    void Track(QPoint pixel);
    void Clear();
    // Reads `source` from now on in place of the document's file; empty: the document's file.
    void SetSource(std::optional<ReadoutSource> source);
    void OnDocumentChanged(DocumentChange change) override;

  Q_SIGNALS:
    void Changed();

  private:
    void Refresh();

    CVELMORAView& m_view;
    CVELMORADoc& m_doc;  // held apart, for the listener's removal while the view goes away
    std::optional<QPoint> m_pixel;
    std::optional<ReadoutSource> m_source;
    std::optional<Readout> m_readout;
};

// The dock "点信息": the readout's text and a button that copies its JSON form.
class ReadoutDock : public QWidget {
    Q_OBJECT
  public:
    explicit ReadoutDock(QWidget* parent = nullptr);
    // Shows `readout` from now on; null shows nothing. It must outlive the dock or be detached.
    void Attach(CursorReadout* readout);
    QString ShownText() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void Show();

    CursorReadout* m_readout = nullptr;
    QPlainTextEdit* m_text;
    QPushButton* m_copyJson;
};

}  // namespace velmora
