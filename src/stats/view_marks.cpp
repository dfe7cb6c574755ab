/*
 * A mouse-transparent child widget covers the view and outlines the region being dragged or
 * selected and the chosen hot spot. These marks are kept in dots and lines of the image and turned
 * into widget points at each paint from the view's current State(). An event filter on the view
 * keeps the overlay at the view's size and turns a Shift+left drag into a selection, announced by
 * RegionSelected. Opening another file clears the marks.
 */
#include "stats/view_marks.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "view/picture_cells.h"
#include "view/velmora_view.h"

namespace velmora {

ViewMarks::ViewMarks(CVELMORAView& view) : QWidget(&view), m_view(view), m_doc(view.GetDocument()) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view.rect());
    view.installEventFilter(this);
    m_doc.AddListener(*this);
    show();
}

ViewMarks::~ViewMarks() {
    m_doc.RemoveListener(*this);
}

void ViewMarks::OnDocumentChanged(DocumentChange change) {
    // Both name dots of the file they were made on.
    if (change != DocumentChange::FileOpened)
        return;
    m_selection.reset();
    m_hotSpot.reset();
    m_dragStart.reset();
    update();
}

void ViewMarks::KeepHotSpotAmong(const std::vector<velmora::HotSpot>& listed) {
    // Dereferences m_hotSpot, so it may run only behind the check for a value in the condition
    // below.
    const auto outlined = [this](const velmora::HotSpot& spot) {
        return spot.box.x == m_hotSpot->x() && spot.box.y == m_hotSpot->y() &&
               spot.box.width == m_hotSpot->width() && spot.box.height == m_hotSpot->height();
    };
    if (m_hotSpot && std::none_of(listed.begin(), listed.end(), outlined)) {
        m_hotSpot.reset();
        update();
    }
}

void ViewMarks::SetOverDifferences(bool over) {
    m_overDifferences = over;
    update();
}

QColor ViewMarks::RegionColour() const {
    return m_overDifferences ? QColor(0, 150, 60) : QColor(0, 90, 255);
}

QColor ViewMarks::HotSpotColour() const {
    return m_overDifferences ? QColor(0, 0, 0) : QColor(230, 0, 0);
}

// Gives the whole cell under the point, which can span several dots. Mouse points are logical, the
// view's cells are in device pixels: at ratio 1.5, x = 101 becomes pixel 151.
QRect ViewMarks::DotsAt(const QPoint& point) const {
    const double ratio = m_view.devicePixelRatioF();
    const auto pixel = [&](int coordinate) {
        // A drag can leave the view and give negative coordinates; clamping comes before the cast
        // because converting an out-of-range double is undefined.
        return static_cast<int32_t>(std::clamp(coordinate * ratio, 0.0, double{INT32_MAX}));
    };
    const ShownCell cell = CellUnderPixel(m_view.State(), pixel(point.x()), pixel(point.y()));
    const auto limit = [](int64_t value) {
        return static_cast<int>(std::clamp<int64_t>(value, 0, INT32_MAX));
    };
    // The cell's ranges exclude their end while QRect corners are inclusive: first 10 and end 14
    // give 10 to 13, width 4.
    return QRect(QPoint(limit(cell.dots.first), limit(cell.lines.first)),
                 QPoint(limit(cell.dots.end - 1), limit(cell.lines.end - 1)));
}

QPointF ViewMarks::PointOfDot(const QPoint& dot) const {
    const double ratio = m_view.devicePixelRatioF();
    const auto pixel = PixelOfDot(m_view.State(), dot.x(), dot.y());
    return QPointF(static_cast<double>(pixel[0]) / ratio, static_cast<double>(pixel[1]) / ratio);
}

void ViewMarks::ShowHotSpot(const QRect& dots) {
    m_hotSpot = dots;
    m_view.GoToBox(dots);
    update();
}

// Needs a drag in progress. Uniting the two cells works in any drag direction and keeps both end
// cells whole.
QRect ViewMarks::DragRect() const {
    return m_dragStart->united(m_dragEnd);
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
                m_dragStart = DotsAt(mouse->position().toPoint());
                m_dragEnd = *m_dragStart;
                update();
                // Consumes the press, so the view does not handle it as well.
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragStart) {
                m_dragEnd = DotsAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                update();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragStart) {
                m_dragEnd = DotsAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                // Must precede the reset, since DragRect reads m_dragStart.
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
        // One past the last dot, so that dot lies inside the outline: x 10 and width 4 put the
        // edge at dot 14.
        const QPointF bottomRight =
            PointOfDot(QPoint(dots.x() + dots.width(), dots.y() + dots.height()));
        QPen pen(color, 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The 2-wide pen is centred on its path; moving the path out by 1 keeps the stroke off the
        // marked dots.
        painter.drawRect(QRectF(topLeft, bottomRight).normalized().adjusted(-1, -1, 1, 1));
    };
    // A running drag hides the previous selection until release replaces it.
    if (m_dragStart)
        outline(DragRect(), RegionColour());
    else if (m_selection)
        outline(*m_selection, RegionColour());
    if (m_hotSpot)
        outline(*m_hotSpot, HotSpotColour());
}

}  // namespace velmora
