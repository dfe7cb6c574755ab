#pragma once

#include <QWidget>
#include <functional>

#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/navigation.h"

class QPainter;
class QPrinter;

namespace velmora {

// The one view inside the main frame. Keeps no picture between draws: every paint has the
// document reload the window's region and shows the composed picture in one transfer. It
// listens to its document from construction to destruction, so the document must outlive it.
class CVELMORAView : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    explicit CVELMORAView(CVELMORADoc& doc, QWidget* parent = nullptr);
    ~CVELMORAView() override;

    CVELMORADoc& GetDocument() const { return m_doc; }

    // The origin and zoom of the next draw; the navigation commands change them.
    const ViewState& State() const { return m_state; }
    // Takes `state` and redraws when its zoom is one the zoom commands reach (IsReachableZoom),
    // so that they keep to their limits from there; any origin is taken. Any other zoom is
    // refused (false) and the view keeps its state.
    bool SetState(const ViewState& state);

    // The client size in device pixels: one dot at zoom 1 is one device pixel.
    QSize ClientSize() const;
    // Draws the client-sized picture at the painter's origin, one picture pixel to one device
    // pixel of the painter's device (screen, printer or preview), never smoothed.
    void OnDraw(QPainter& painter);
    // Invalidates the whole view; the next paint reloads and draws.
    void Redraw();
    // What every draw (screen, printer, preview) composes in place of the channel view's own
    // picture while it is set, a mode's picture of the same origin, zoom and client size;
    // an empty function restores ComposeChannelView. Redraws.
    using ComposeFunction = std::function<void(const ViewState& state, PixelCanvas& canvas)>;
    void SetCompose(ComposeFunction compose);
    // A new file or layout redraws; a header rewrite on disk leaves the picture as it is.
    void OnDocumentChanged(DocumentChange change) override;

    // The navigation commands redraw only when they changed the origin or the zoom.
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
    // False when the printer cannot start the job (nothing is printed then).
    bool PrintTo(QPrinter& printer);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void RunNavigation(NavigationCommand command);
    // PrintTo, telling the user when the job could not start.
    void PrintOrReport(QPrinter& printer);

    CVELMORADoc& m_doc;
    ViewState m_state;
    ComposeFunction m_compose;
};

}  // namespace velmora
