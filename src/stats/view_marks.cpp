#include "stats/view_marks.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "base/dot_mapping.h"
#include "view/velmora_view.h"

namespace velmora {

ViewMarks::ViewMarks(CVELMORAView& view) : QWidget(&view), m_view(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view.rect());
    view.installEventFilter(this);
    show();
}

QPoint ViewMarks::DotAt(const QPoint& point) const {
    const ViewState& state = m_view.State();
    const DotMapping mapping(state.m_zoom);
    const double ratio = m_view.devicePixelRatioF();
    const auto dotOf = [&](double pixel) {
        const auto column = static_cast<int64_t>(std::max(pixel * ratio, 0.0));
        // The last dot whose column is at or before the pixel's.
        return std::max<int64_t>(mapping.FirstDotFrom(column + 1) - 1, 0);
    };
    const int64_t x = int64_t{state.m_originX} + dotOf(point.x());
    const int64_t y = int64_t{state.m_originY} + dotOf(point.y());
    return QPoint(static_cast<int>(std::clamp<int64_t>(x, 0, INT32_MAX)),
                  static_cast<int>(std::clamp<int64_t>(y, 0, INT32_MAX)));
}

QPointF ViewMarks::PointOfDot(const QPoint& dot) const {
    const ViewState& state = m_view.State();
    const DotMapping mapping(state.m_zoom);
    const double ratio = m_view.devicePixelRatioF();
    const auto pixelOf = [&](int64_t relative) {
        const int64_t column =
            relative >= 0 ? mapping.ColumnOfDot(relative) : -mapping.ColumnOfDot(-relative);
        return static_cast<double>(column) / ratio;
    };
    return QPointF(pixelOf(int64_t{dot.x()} - state.m_originX),
                   pixelOf(int64_t{dot.y()} - state.m_originY));
}

void ViewMarks::ShowHotSpot(const QRect& dots) {
    m_hotSpot = dots;
    m_view.GoToBox(dots);
    update();
}

QRect ViewMarks::DragRect() const {
    const QPoint a = *m_dragStart;
    const QPoint b = m_dragEnd;
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

bool ViewMarks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_view.rect());
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
                m_dragStart = DotAt(mouse->position().toPoint());
                m_dragEnd = *m_dragStart;
                update();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragStart) {
                m_dragEnd = DotAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                update();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragStart) {
                m_dragEnd = DotAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                m_selection = DragRect();
                m_dragStart.reset();
                update();
                Q_EMIT RegionSelected(*m_selection);
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void ViewMarks::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto outline = [&](const QRect& dots, const QColor& color) {
        const QPointF topLeft = PointOfDot(dots.topLeft());
        const QPointF bottomRight =
            PointOfDot(QPoint(dots.x() + dots.width(), dots.y() + dots.height()));
        QPen pen(color, 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(topLeft, bottomRight).normalized().adjusted(-1, -1, 1, 1));
    };
    if (m_dragStart)
        outline(DragRect(), QColor(0, 90, 255));
    else if (m_selection)
        outline(*m_selection, QColor(0, 90, 255));
    if (m_hotSpot)
        outline(*m_hotSpot, QColor(230, 0, 0));
}

}  // namespace velmora
