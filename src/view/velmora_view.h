#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "base/pixel_canvas.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/draw_engine.h"
#include "view/navigation.h"

class QPainter;
class QPrinter;

namespace velmora {

// The one view inside the main frame. Every draw reloads the window's region, on the draw
// engine's thread: the window keeps showing the last finished picture until the new one is
// complete, then shows it in one transfer, and a newer draw supersedes an older unfinished
// one. A paint shows the last finished picture; every change of state, size or document asks
// for a new one. It listens to its document from construction to destruction, so the
// document must outlive it.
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
    // Asks for a new frame of the current state, size and document; the view shows it once
    // it is complete.
    void Redraw();
    // The compose function of the view shown (ComposeChannelView until set); the next draw
    // uses it.
    void SetCompose(ComposeFunction compose);
    // Whether a frame that was asked for has not arrived yet.
    bool IsDrawing() const { return m_awaitingFrame; }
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

  Q_SIGNALS:
    // A draw has run for longer than a moment (true), or the frame it waited for is shown or
    // no longer wanted (false).
    void DrawBusyChanged(bool busy);
    // The running draw's progress, 0 to 1, while it is busy.
    void DrawProgressChanged(double progress);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Takes the engine's finished frame on the GUI thread.
    void OnFrameReady();
    void SetBusy(bool busy);
    void RunNavigation(NavigationCommand command);
    // PrintTo, telling the user when the job could not start.
    void PrintOrReport(QPrinter& printer);

    CVELMORADoc& m_doc;
    ViewState m_state;
    ComposeFunction m_compose = ComposeChannelView;
    PixelCanvas m_shown;  // the last finished picture
    bool m_awaitingFrame = false;
    bool m_busy = false;
    QTimer m_busyDelay;
    QTimer m_progressTimer;
    // Last, so that it stops before anything it reports to is gone.
    std::unique_ptr<DrawEngine> m_engine;
};

}  // namespace velmora
