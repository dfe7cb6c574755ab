#pragma once

#include <QWidget>

#include "rip/velmora_doc.h"
#include "view/compose.h"

class QPainter;
class QPrinter;

namespace velmora {

// The one view inside the main frame. Keeps no picture between draws: every paint has the
// document reload the window's region and shows the composed picture in one transfer.
class CVELMORAView : public QWidget, public ViewState {
    Q_OBJECT
public:
    explicit CVELMORAView(CVELMORADoc& doc, QWidget* parent = nullptr);

    CVELMORADoc& GetDocument() const { return m_doc; }

    // The client size in device pixels: one dot at zoom 1 is one device pixel.
    QSize ClientSize() const;
    // Draws the client-sized picture at the painter's origin, unscaled by the view.
    void OnDraw(QPainter& painter);
    // Invalidates the whole view; the next paint reloads and draws.
    void Redraw();

    void OnViewLeft();
    void OnViewRight();
    void OnViewUp();
    void OnViewDown();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    void OnViewBitColumns();
    void OnFilePrint();         // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT
    void OnFilePrintPreview();  // ID_FILE_PRINT_PREVIEW
    // The print path without its dialog: one page drawn by OnDraw with the printer's painter.
    void PrintTo(QPrinter& printer);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CVELMORADoc& m_doc;
};

}  // namespace velmora
