#include "view/velmora_view.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "base/pixel_canvas.h"
#include "bitcolumns/bit_column_wnd.h"
#include "res/messages.h"
#include "res/resource.h"
#include "res/strings.h"
#include "view/goto_dialog.h"
#include "view/overview_cache.h"
#include "view/print_pages.h"
#include "view/print_support.h"
#include "view/view_input.h"
#include "widgets/canvas_image.h"
#include "widgets/memory_trim.h"

namespace velmora {

namespace {
// A draw that takes longer than this shows the busy cursor and its progress.
constexpr int kBusyDelayMs = 200;
constexpr int kProgressIntervalMs = 50;

// Out of line, so that a ThreadSanitizer report of Qt's event queue names its caller
// (PostFrameReady): tests/tsan.supp passes exactly that hand-off.
template <typename Slot>
[[gnu::noinline]] void PostQueued(CVELMORAView* view, Slot slot) {
    QMetaObject::invokeMethod(view, slot, Qt::QueuedConnection);
}
}  // namespace

CVELMORAView::CVELMORAView(CVELMORADoc& doc, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_overviews(new OverviewBuilder(doc, OverviewCacheFolder(), this)) {
    // Every paint covers the whole client area with the picture, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_input = new ViewInputController(*this);
    connect(m_input, &ViewInputController::OpenLineRequested, this,
            &CVELMORAView::OpenLineInBitColumns);
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] { SetBusy(true); });
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this,
            [this] { Q_EMIT DrawProgressChanged(m_engine->Progress()); });
    // The engine's thread only knocks; the frame changes hands under the engine's lock.
    m_engine = std::make_unique<DrawEngine>([this] { PostFrameReady(); });
    m_doc.AddListener(*this);
    connect(m_overviews, &OverviewBuilder::OverviewChanged, this, [this] {
        if (m_mode == ViewMode::Tone)
            Redraw();
    });
}

CVELMORAView::~CVELMORAView() {
    m_doc.RemoveListener(*this);
    m_engine.reset();
}

QSize CVELMORAView::ClientSize() const {
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void CVELMORAView::OnDraw(QPainter& painter) {
    const QSize client = ClientSize();
    // The compose writes every pixel, each band white before its channels, so the picture's
    // memory is not filled first; an empty client still loads its region.
    QImage picture(client, QImage::Format_RGB32);
    PixelCanvas canvas =
        picture.isNull()
            ? PixelCanvas(client.width(), client.height())
            : PixelCanvas(reinterpret_cast<uint32_t*>(picture.bits()), picture.width(),
                          picture.height(), static_cast<int32_t>(picture.bytesPerLine() / 4));
    if (m_modeCompose)
        m_modeCompose(m_state, canvas);
    else
        FrameCompose()(m_doc, m_state, canvas);
    if (m_overlay)
        m_overlay(m_state, canvas);
    picture.setDevicePixelRatio(painter.device()->devicePixelRatioF());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without it a PDF or print engine may store the picture as JPEG and blur the dots.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPointF(0, 0), picture);
    painter.restore();
}

void CVELMORAView::SetModeCompose(ModeCompose compose) {
    m_modeCompose = std::move(compose);
    Redraw();
}

bool CVELMORAView::SetState(const ViewState& state) {
    if (!IsReachableZoom(state.m_zoom))
        return false;
    ApplyState(state);
    return true;
}

void CVELMORAView::ApplyState(ViewState state) {
    if (!m_doc.m_ripPath.empty()) {
        const QSize client = ClientSize();
        KeepOnImage(state, m_doc.m_header.Width, m_doc.m_header.Height, client.width(),
                    client.height());
    }
    m_state = state;
    Redraw();
    Q_EMIT StateChanged();
}

void CVELMORAView::GoToBox(const QRect& dots) {
    ViewState state = m_state;
    const QSize client = ClientSize();
    ShowBox(state, dots.x(), dots.y(), dots.width(), dots.height(), client.width(),
            client.height());
    ApplyState(state);
}

void CVELMORAView::SetCanvasOverlay(CanvasOverlay overlay) {
    m_overlay = std::move(overlay);
    Redraw();
}

void CVELMORAView::SetViewMode(ViewMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    Redraw();
}

void CVELMORAView::Redraw() {
    const QSize client = ClientSize();
    if (m_modeCompose) {
        // A mode's picture reads the window's documents, so it is drawn here, at once; a frame
        // of the view's own still on its way is not shown (OnFrameReady).
        m_awaitingFrame = false;
        SetBusy(false);
        m_shown = PixelCanvas(client.width(), client.height());
        m_modeCompose(m_state, m_shown);
        if (m_overlay)
            m_overlay(m_state, m_shown);
        update();
        Q_EMIT ViewChanged();
        return;
    }
    m_engine->Request(m_doc, m_state, client.width(), client.height(), FrameCompose());
    m_awaitingFrame = true;
    if (!m_busy && !m_busyDelay.isActive())
        m_busyDelay.start();
}

ComposeFunction CVELMORAView::FrameCompose() {
    if (m_compose)
        return m_compose;
    // A file changed since its overview was made is drawn from the file, and its overview
    // made anew. The overview a frame uses is kept alive by the frame.
    if (m_mode == ViewMode::Tone)
        m_overviews->Revalidate();
    return [mode = m_mode, overview = m_overviews->Overview()](
               CVELMORADoc& doc, const ViewState& state, PixelCanvas& canvas) {
        ComposeView(doc, state, mode, canvas, overview.get());
    };
}

void CVELMORAView::SetCompose(ComposeFunction compose) {
    m_compose = std::move(compose);
    Redraw();
}

void CVELMORAView::PostFrameReady() {
    PostQueued(this, &CVELMORAView::OnFrameReady);
}

void CVELMORAView::OnFrameReady() {
    std::unique_ptr<DrawnFrame> frame = m_engine->TakeFinished();
    if (!frame || m_modeCompose)
        return;
    TrimFreedMemorySoon();
    m_awaitingFrame = false;
    SetBusy(false);
    CVELMORADoc& drawn = frame->document->Doc();
    if (frame->document->Reported()) {
        // A failure is drawn as every draw met it before: on this thread, with the document's
        // own buffers, its message after the picture.
        const QSize client = ClientSize();
        m_shown = PixelCanvas(client.width(), client.height());
        FrameCompose()(m_doc, m_state, m_shown);
        if (m_overlay)
            m_overlay(m_state, m_shown);
        repaint();
        return;
    }
    // A file opened meanwhile without a redraw (a refused region) is not given this one's
    // buffers; the next draw draws it. A header rewrite keeps the image's shape and the
    // buffers with it.
    const RipHeader& now = m_doc.m_header;
    if (drawn.m_ripPath != m_doc.m_ripPath || drawn.m_header.Colors != now.Colors ||
        drawn.m_header.BytesPerLine != now.BytesPerLine || drawn.m_header.Height != now.Height ||
        drawn.m_header.Width != now.Width) {
        return;
    }
    m_doc.TakeRegionFrom(drawn);
    m_shown = std::move(frame->picture);
    // On this thread, since the overlay reads what the docks hold.
    if (m_overlay)
        m_overlay(frame->view, m_shown);
    update();
    Q_EMIT ViewChanged();
}

void CVELMORAView::SetPointerShape(Qt::CursorShape shape) {
    m_pointerShape = shape;
    if (!m_busy)
        setCursor(shape);
}

void CVELMORAView::SetBusy(bool busy) {
    m_busyDelay.stop();
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        setCursor(Qt::BusyCursor);
        m_progressTimer.start();
        Q_EMIT DrawProgressChanged(m_engine->Progress());
    } else {
        setCursor(m_pointerShape);
        m_progressTimer.stop();
    }
    Q_EMIT DrawBusyChanged(busy);
}

void CVELMORAView::OnDocumentChanged(DocumentChange change) {
    switch (change) {
        case DocumentChange::FileOpened:
            // A smaller file than the last may leave the origin past its end.
            ApplyState(m_state);
            return;
        case DocumentChange::LayoutChanged:
            Redraw();
            return;
        case DocumentChange::HeaderRewritten:
            return;
    }
}

void CVELMORAView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QImage picture = WrapCanvas(m_shown);
    picture.setDevicePixelRatio(devicePixelRatioF());
    // Until the first frame, and beside a picture smaller than a grown window, the view is
    // white, as every picture is where nothing is drawn.
    painter.fillRect(rect(), Qt::white);
    if (!picture.isNull())
        painter.drawImage(QPointF(0, 0), picture);
}

void CVELMORAView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Redraw();
    Q_EMIT ViewChanged();
}

void CVELMORAView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Redraw();
}

void CVELMORAView::RunNavigation(NavigationCommand command) {
    ViewState state = m_state;
    if (Navigate(state, command, m_doc.m_scrollStepX, m_doc.m_scrollStepY))
        ApplyState(state);
}

void CVELMORAView::OnViewLeft() {
    RunNavigation(NavigationCommand::Left);
}
void CVELMORAView::OnViewRight() {
    RunNavigation(NavigationCommand::Right);
}
void CVELMORAView::OnViewUp() {
    RunNavigation(NavigationCommand::Up);
}
void CVELMORAView::OnViewDown() {
    RunNavigation(NavigationCommand::Down);
}
void CVELMORAView::OnZoomIn() {
    RunNavigation(NavigationCommand::ZoomIn);
}
void CVELMORAView::OnZoomOut() {
    RunNavigation(NavigationCommand::ZoomOut);
}
void CVELMORAView::OnZoomReset() {
    RunNavigation(NavigationCommand::ZoomReset);
}

void CVELMORAView::OnViewFitPage() {
    if (m_doc.m_ripPath.empty())
        return;
    ViewState state = m_state;
    const QSize client = ClientSize();
    if (FitPage(state, m_doc.m_header.Width, m_doc.m_header.Height, client.width(),
                client.height()))
        ApplyState(state);
}

void CVELMORAView::OnViewFitWidth() {
    if (m_doc.m_ripPath.empty())
        return;
    ViewState state = m_state;
    if (FitWidth(state, m_doc.m_header.Width, ClientSize().width()))
        ApplyState(state);
}

void CVELMORAView::OnViewBitColumns() {
    OpenBitColumnViewer(this);
}

void CVELMORAView::OnViewGoTo() {
    const RipHeader& header = m_doc.m_header;
    GoToDialog dialog(header.XDPI > 0 && header.YDPI > 0, this);
    if (dialog.DoModal() != res::IDOK)
        return;
    int64_t x = dialog.m_x;
    int64_t y = dialog.m_y;
    if (dialog.m_inMillimetres != 0) {
        x = DotsOfMillimetres(dialog.m_x, header.XDPI, header.BitsPerPixel);
        y = DotsOfMillimetres(dialog.m_y, header.YDPI, 1);
    }
    ViewState state = m_state;
    const QSize client = ClientSize();
    CentreOn(state, x, y, client.width(), client.height());
    SetState(state);
}

void CVELMORAView::OpenLineInBitColumns(QPoint pixel) {
    const RipHeader& header = m_doc.m_header;
    const int64_t line =
        int64_t{m_state.m_originY} + static_cast<int64_t>(std::floor(pixel.y() / m_state.m_zoom));
    if (m_doc.m_ripPath.empty() || line < 0 || line >= header.Height)
        return;
    const int64_t rowBytes = int64_t{header.Colors} * header.BytesPerLine;
    OpenBitColumnViewerOn(this, QFile::decodeName(QByteArray::fromStdString(m_doc.m_ripPath)),
                          rowBytes, RIP_HEADER_SIZE + line * rowBytes);
}

void CVELMORAView::OnFilePrint() {
    RunPrintDialog(this,
                   [this](QPrinter& printer, PrintScale scale) { PrintOrReport(printer, scale); });
}

void CVELMORAView::OnFilePrintPreview() {
    RunPrintPreview(this,
                    [this](QPrinter& printer, PrintScale scale) { PrintOrReport(printer, scale); });
}

bool CVELMORAView::PrintTo(QPrinter& printer, PrintScale scale) {
    const QString name =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_doc.m_ripPath))).fileName();
    printer.setDocName(name.isEmpty() ? res::FindString(AFX_IDS_APP_TITLE) : name);
    if (scale != PrintScale::Window && !m_modeCompose)
        return PrintScaled(printer, scale, name);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    OnDraw(painter);
    return painter.end();
}

bool CVELMORAView::PrintScaled(QPrinter& printer, PrintScale scale, const QString& name) {
    const bool hasFile = !m_doc.m_ripPath.empty();
    const RipHeader header = hasFile ? m_doc.m_header : RipHeader{};
    const PrintPage page = PrintPageOf(printer);
    ScaledPrintPlan plan = PlanScaledPrint(header, scale, page);
    if (plan.grid.Count() > kMaxPrintSheets) {
        m_doc.m_ui.ShowMessage(res::FindString(res::IDS_PRINT_TOO_MANY_SHEETS)
                                   .arg(plan.grid.Count())
                                   .arg(kMaxPrintSheets)
                                   .toStdString());
        return true;
    }
    const std::unique_ptr<ReadableFile> file =
        hasFile ? m_doc.m_fileSystem.OpenRead(m_doc.m_ripPath) : nullptr;
    // A preview records its pages as pictures in memory.
    const QPaintEngine* engine = printer.paintEngine();
    const int32_t reduction = engine != nullptr && engine->type() == QPaintEngine::Picture
                                  ? PreviewReduction(page, static_cast<int64_t>(plan.sheets.size()))
                                  : 1;
    if (reduction > 1)
        plan = PlanScaledPrint(header, scale, ReducedPage(page, reduction));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.scale(reduction, reduction);
    // A page composed at the printer's resolution takes seconds on a large file.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DrawScaledSheets(
        painter, plan, [&printer] { return printer.newPage(); }, m_doc, file.get(), m_mode, name);
    const bool printed = painter.end();
    QGuiApplication::restoreOverrideCursor();
    if (hasFile && !file)
        m_doc.m_ui.ShowMessage(kMsgOpenRipFailed);
    return printed;
}

void CVELMORAView::PrintOrReport(QPrinter& printer, PrintScale scale) {
    if (!PrintTo(printer, scale))
        m_doc.m_ui.ShowMessage(res::FindString(res::AFX_IDP_FAILED_TO_START_PRINT).toStdString());
}

}  // namespace velmora
