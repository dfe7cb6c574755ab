#include "view/velmora_view.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "base/pixel_canvas.h"
#include "bitcolumns/bit_column_wnd.h"
#include "res/resource.h"
#include "res/strings.h"
#include "view/print_support.h"

namespace velmora {

CVELMORAView::CVELMORAView(CVELMORADoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    // Every paint covers the whole client area with the picture, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    m_doc.AddListener(*this);
}

CVELMORAView::~CVELMORAView() {
    m_doc.RemoveListener(*this);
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
    if (m_compose) {
        m_compose(m_state, canvas);
    } else {
        ComposeChannelView(m_doc, m_state, canvas);
    }
    picture.setDevicePixelRatio(painter.device()->devicePixelRatioF());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without it a PDF or print engine may store the picture as JPEG and blur the dots.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPointF(0, 0), picture);
    painter.restore();
}

void CVELMORAView::SetCompose(ComposeFunction compose) {
    m_compose = std::move(compose);
    Redraw();
}

bool CVELMORAView::SetState(const ViewState& state) {
    if (!IsReachableZoom(state.m_zoom))
        return false;
    m_state = state;
    Redraw();
    return true;
}

void CVELMORAView::Redraw() {
    update();
}

void CVELMORAView::OnDocumentChanged(DocumentChange change) {
    switch (change) {
        case DocumentChange::FileOpened:
        case DocumentChange::LayoutChanged:
            Redraw();
            return;
        case DocumentChange::HeaderRewritten:
            return;
    }
}

void CVELMORAView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter);
}

void CVELMORAView::RunNavigation(NavigationCommand command) {
    if (Navigate(m_state, command, m_doc.m_scrollStepX, m_doc.m_scrollStepY))
        Redraw();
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

void CVELMORAView::OnViewBitColumns() {
    OpenBitColumnViewer(this);
}

void CVELMORAView::OnFilePrint() {
    RunPrintDialog(this, [this](QPrinter& printer) { PrintOrReport(printer); });
}

void CVELMORAView::OnFilePrintPreview() {
    RunPrintPreview(this, [this](QPrinter& printer) { PrintOrReport(printer); });
}

bool CVELMORAView::PrintTo(QPrinter& printer) {
    const QString name =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_doc.m_ripPath))).fileName();
    printer.setDocName(name.isEmpty() ? res::FindString(AFX_IDS_APP_TITLE) : name);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    OnDraw(painter);
    return painter.end();
}

void CVELMORAView::PrintOrReport(QPrinter& printer) {
    if (!PrintTo(printer))
        m_doc.m_ui.ShowMessage(res::FindString(res::AFX_IDP_FAILED_TO_START_PRINT).toStdString());
}

}  // namespace velmora
