#pragma once

#include <QWidget>

#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "view/navigation.h"
#include "view/overview_builder.h"
#include "view/view_mode.h"

class QPainter;
class QPrinter;

namespace velmora {

class ViewInputController;

// The one view inside the main frame. Keeps no picture between draws: every paint has the
// document reload the window's region and shows the composed picture in one transfer. It
// listens to its document from construction to destruction, so the document must outlive it.
class CVELMORAView : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    explicit CVELMORAView(CVELMORADoc& doc, QWidget* parent = nullptr);
    ~CVELMORAView() override;

    CVELMORADoc& GetDocument() const { return m_doc; }
    // The mouse and keys of the view; tells where the pointer stands.
    ViewInputController& Input() const { return *m_input; }

    // The origin and zoom of the next draw; the navigation commands change them.
    const ViewState& State() const { return m_state; }
    // Takes `state` and redraws when its zoom is one the zoom commands reach (IsReachableZoom),
    // so that they keep to their limits from there; any origin is taken. Any other zoom is
    // refused (false) and the view keeps its state.
    bool SetState(const ViewState& state);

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
    // Invalidates the whole view; the next paint reloads and draws.
    void Redraw();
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
    void OnFilePrint();         // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT
    void OnFilePrintPreview();  // ID_FILE_PRINT_PREVIEW
    // The print path without its dialog: one page drawn by OnDraw with the printer's painter.
    // False when the printer cannot start the job (nothing is printed then).
    bool PrintTo(QPrinter& printer);

  Q_SIGNALS:
    // The origin or the zoom changed.
    void StateChanged();
    // Whenever the view redraws for a new state, mode or document change, and when it is
    // resized: what it shows may have moved.
    void ViewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void RunNavigation(NavigationCommand command);
    // PrintTo, telling the user when the job could not start.
    void PrintOrReport(QPrinter& printer);

    CVELMORADoc& m_doc;
    ViewState m_state;
    ViewInputController* m_input;
    ViewMode m_mode = ViewMode::Dots;
    OverviewBuilder* m_overviews;  // a child of the view
};

}  // namespace velmora
