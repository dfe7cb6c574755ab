/*
 * Caches the tone page as an image and lays the view's rectangle over it when painting. Refresh
 * composes the image and sets the block size with it; painting only copies that image, so a view
 * change costs no new composition. VisibleRect divides dots by that block size and MoveViewTo
 * multiplies by it, so outline and pointer agree with the picture.
 */
#include "view/overview_dock.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "base/pixel_canvas.h"
#include "view/tone_compose.h"
#include "view/velmora_view.h"

namespace velmora {

OverviewDock::OverviewDock(CVELMORAView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    setMinimumSize(64, 48);
    setCursor(Qt::PointingHandCursor);
    // Undone in the destructor through m_view, so the view and its document must outlive the dock.
    m_view.GetDocument().AddListener(*this);
    connect(&m_view, &CVELMORAView::ViewChanged, this, qOverload<>(&QWidget::update));
    connect(&m_view.Overviews(), &OverviewBuilder::OverviewChanged, this, &OverviewDock::Refresh);
    Refresh();
}

OverviewDock::~OverviewDock() {
    m_view.GetDocument().RemoveListener(*this);
}

void OverviewDock::OnDocumentChanged(DocumentChange change) {
    if (change != DocumentChange::HeaderRewritten)
        Refresh();
}

void OverviewDock::Refresh() {
    CVELMORADoc& doc = m_view.GetDocument();
    const QSize size = this->size().expandedTo(QSize(1, 1));
    m_page = QImage(size, QImage::Format_RGB32);
    // The canvas draws straight into m_page's pixels; its stride counts 4-byte pixels, not bytes.
    PixelCanvas canvas(reinterpret_cast<uint32_t*>(m_page.bits()), m_page.width(), m_page.height(),
                       static_cast<int32_t>(m_page.bytesPerLine() / 4));
    const std::shared_ptr<const ToneOverview> overview = m_view.Overviews().Overview();
    const int64_t records = int64_t{doc.m_header.Colors} * std::max(doc.m_header.BytesPerLine, 0) *
                            std::max(doc.m_header.Height, 0);
    const int64_t blockSize = TonePageBlockSize(doc.m_header, size.width(), size.height());
    if (overview || records <= kDirectPageBytes) {
        m_blockSize = ComposeTonePage(doc, canvas, overview.get());
    } else {
        canvas.FillSolidRect(0, 0, canvas.Width(), canvas.Height(), kWhite);
        // The white page still gets its block size, so the outline and clicks work before the
        // overview arrives.
        m_blockSize = blockSize;
    }
    update();
}

QRect OverviewDock::VisibleRect() const {
    const ViewState& state = m_view.State();
    const QSize client = m_view.ClientSize();
    // At zoom 0.5 a client pixel spans 2 dots: 800 pixels are 1600 dots, or 40 dock pixels at
    // block size 40.
    const double dotsPerPixel = 1.0 / state.m_zoom;
    const double f = static_cast<double>(m_blockSize);
    const double left = state.m_originX / f;
    const double top = state.m_originY / f;
    const double width = client.width() * dotsPerPixel / f;
    const double height = client.height() * dotsPerPixel / f;
    return QRectF(left, top, std::max(width, 1.0), std::max(height, 1.0)).toAlignedRect();
}

void OverviewDock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), m_page);
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    const QRect visible = VisibleRect().adjusted(0, 0, -1, -1);
    // Sides beyond the dock are cut to one pixel outside it, so they vanish instead of being drawn
    // along its border.
    painter.drawRect(visible.intersected(rect().adjusted(-1, -1, 0, 0)));
}

void OverviewDock::resizeEvent(QResizeEvent*) {
    Refresh();
}

void OverviewDock::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        MoveViewTo(event->position().toPoint());
}

void OverviewDock::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        MoveViewTo(event->position().toPoint());
}

void OverviewDock::MoveViewTo(QPoint position) {
    ViewState state = m_view.State();
    // A drag can leave the dock: position -5 at block size 40 gives -200, held at 0.
    const auto clampOrigin = [](int64_t dots) {
        return static_cast<int32_t>(std::clamp<int64_t>(dots, 0, INT32_MAX));
    };
    state.m_originX = clampOrigin(int64_t{position.x()} * m_blockSize);
    state.m_originY = clampOrigin(int64_t{position.y()} * m_blockSize);
    m_view.SetState(state);
}

}  // namespace velmora
