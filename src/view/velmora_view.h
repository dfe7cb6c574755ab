#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "base/pixel_canvas.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/draw_engine.h"
#include "view/navigation.h"
#include "view/overview_builder.h"
#include "view/print_layout.h"
#include "view/view_mode.h"

class QPainter;
class QPrinter;

namespace velmora {

class ViewInputController;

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
    // The mouse and keys of the view; tells where the pointer stands.
    ViewInputController& Input() const { return *m_input; }
    // The pointer's shape over the view; a running draw shows the busy pointer over it until
    // the frame is shown.
    void SetPointerShape(Qt::CursorShape shape);

    // The origin and zoom of the next draw; the navigation commands change them.
    const ViewState& State() const { return m_state; }
    // Takes `state` and redraws when its zoom is one the zoom commands reach (IsReachableZoom),
    // so that they keep to their limits from there; its origin is held on the open file's
    // image (KeepOnImage). Any other zoom is refused (false) and the view keeps its state.
    bool SetState(const ViewState& state);
    // Brings a box of dots into the window: zooms out as far as it needs to fit and centres it
    // (ShowBox); what goes to a hot spot or a difference calls this.
    void GoToBox(const QRect& dots);

    // The picture every draw of the view shows (screen, printer, preview); the dot view until
    // set. A change redraws.
    ViewMode Mode() const { return m_mode; }
    void SetViewMode(ViewMode mode);

    // The overview of the document's file, which the tone view draws from where it can.
    OverviewBuilder& Overviews() { return *m_overviews; }

    // The client size in device pixels: one dot at zoom 1 is one device pixel.
    QSize ClientSize() const;
    // Draws the client-sized picture at the painter's origin, one picture pixel to one device
    // pixel of the painter's device (screen, printer or preview), never smoothed.
    void OnDraw(QPainter& painter);
    // A function applied to every composed picture before it is shown or printed (the ink-load
    // overlay); an empty one applies nothing. Redraws.
    using CanvasOverlay = std::function<void(const ViewState& view, PixelCanvas& canvas)>;
    void SetCanvasOverlay(CanvasOverlay overlay);
    // Asks for a new frame of the current state, size and document; the view shows it once
    // it is complete.
    void Redraw();
    // The compose function the draw engine runs in place of the view mode's own (tests, and
    // any view of the same contract); an empty one restores the view mode's. The next draw
    // uses it.
    void SetCompose(ComposeFunction compose);
    // The compose a draw uses now: the one set by SetCompose, else the view mode's.
    ComposeFunction FrameCompose();
    // Whether a frame that was asked for has not arrived yet.
    bool IsDrawing() const { return m_awaitingFrame; }
    // What every draw (screen, printer, preview) composes in place of the view's own picture
    // while it is set, a mode's picture of the same origin, zoom and client size (compare
    // mode); drawn on this thread, since it reads documents the window holds. An empty
    // function restores the view's own. Redraws.
    using ModeCompose = std::function<void(const ViewState& state, PixelCanvas& canvas)>;
    void SetModeCompose(ModeCompose compose);
    // A new file or layout redraws, a new file with the origin held on its image; a header
    // rewrite on disk leaves the picture as it is.
    void OnDocumentChanged(DocumentChange change) override;

    // The navigation commands redraw only when they changed the origin or the zoom.
    void OnViewLeft();
    void OnViewRight();
    void OnViewUp();
    void OnViewDown();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    // The whole image, or its width, in the client (FitPage, FitWidth); nothing without a file.
    void OnViewFitPage();
    void OnViewFitWidth();
    void OnViewBitColumns();
    // "转到…": brings the entered point to the window's centre, saturating at the origin's
    // limits; Cancel leaves the view as it is.
    void OnViewGoTo();
    // Opens the bit-column viewer on the current file with a row of Colors x BytesPerLine
    // bytes, at the line under client pixel `pixel` (zero offsets): that line's records side
    // by side, bit by bit. Nothing without a file or past the image's lines.
    void OpenLineInBitColumns(QPoint pixel);
    // The print dialog and the preview, each drawing the job in the way their choice names.
    void OnFilePrint();         // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT
    void OnFilePrintPreview();  // ID_FILE_PRINT_PREVIEW
    // The print path without its dialog. PrintScale::Window: one page drawn by OnDraw with the
    // printer's painter. FitPage and ActualSize: the whole image in the view's mode
    // (ComposeScaledView) on the sheets of PlanScaledPrint, without the canvas overlay; a
    // tiling of more than kMaxPrintSheets sheets is refused with a message and prints nothing,
    // and a file that cannot be opened is reported after white sheets. A mode's picture
    // (SetModeCompose) is always printed as the window shows it. False when the printer
    // cannot start the job (nothing is printed then).
    bool PrintTo(QPrinter& printer, PrintScale scale = PrintScale::Window);

  Q_SIGNALS:
    // The origin or the zoom may have changed, whatever changed it.
    void StateChanged();
    // Whenever the view redraws for a new state, mode or document change, and when it is
    // resized: what it shows may have moved.
    void ViewChanged();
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
    // Called on the engine's thread: only posts OnFrameReady.
    void PostFrameReady();
    // Takes the engine's finished frame on the GUI thread.
    void OnFrameReady();
    void SetBusy(bool busy);
    void RunNavigation(NavigationCommand command);
    // Every change of origin or zoom ends here: the state is held on the image, drawn and
    // told (StateChanged), so that whatever follows the view (rulers, scroll bars) follows it.
    void ApplyState(ViewState state);
    // PrintTo, telling the user when the job could not start.
    void PrintOrReport(QPrinter& printer, PrintScale scale);
    // PrintTo for FitPage and ActualSize, the job's name set.
    bool PrintScaled(QPrinter& printer, PrintScale scale, const QString& name);

    CVELMORADoc& m_doc;
    ViewState m_state;
    ViewInputController* m_input;
    ViewMode m_mode = ViewMode::Dots;
    OverviewBuilder* m_overviews;  // a child of the view
    ComposeFunction m_compose;     // set from outside (compare mode); empty: the view mode's
    PixelCanvas m_shown;           // the last finished picture
    bool m_awaitingFrame = false;
    bool m_busy = false;
    // The input's hand; the busy pointer covers it without forgetting a change made meanwhile.
    Qt::CursorShape m_pointerShape = Qt::ArrowCursor;
    QTimer m_busyDelay;
    QTimer m_progressTimer;
    // Last, so that it stops before anything it reports to is gone.
    std::unique_ptr<DrawEngine> m_engine;
    CanvasOverlay m_overlay;
    ModeCompose m_modeCompose;
};

}  // namespace velmora
