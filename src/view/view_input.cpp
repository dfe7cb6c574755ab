/*
 * Turns the wheel, mouse and key events of the view into changes of its origin and zoom. The event
 * filter sorts events by type; drags, arrows, page keys and the plain wheel end in Scroll, while
 * zooming and Home/End edit the state directly. Both ways work on a copy of the view's state and
 * hand it back through SetState, so the view's own checks apply. Pointer positions go out as
 * signals in device pixels.
 */
#include "view/view_input.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "res/strings.h"
#include "view/velmora_view.h"

namespace velmora {
namespace {

constexpr int kNotch = 120;  // eighths of a degree per wheel notch

}  // namespace

// The view is the QObject parent and so deletes the controller. Without mouse tracking, Qt sends
// moves only while a button is down, and PointerMoved would fall silent between drags.
ViewInputController::ViewInputController(CVELMORAView& view) : QObject(&view), m_view(view) {
    view.setMouseTracking(true);
    view.SetPointerShape(Qt::OpenHandCursor);
    view.installEventFilter(this);
}

// Qt gives positions in logical pixels, the view counts in device pixels: at a ratio of 1.5, (10,
// 20) becomes (15, 30).
QPoint ViewInputController::DevicePixel(QPointF position) const {
    return (position * m_view.devicePixelRatioF()).toPoint();
}

// Drags, wheel and keys share the one m_remainder, which lives on between calls. When
// ScrollByPixels returns false the state is not set, so nothing is redrawn.
void ViewInputController::Scroll(double dx, double dy) {
    ViewState state = m_view.State();
    if (ScrollByPixels(state, dx, dy, m_remainder))
        m_view.SetState(state);
}

bool ViewInputController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Wheel:
            return OnWheel(static_cast<QWheelEvent&>(*event));
        case QEvent::KeyPress:
            return OnKey(static_cast<QKeyEvent&>(*event));
        case QEvent::MouseButtonPress: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            // Other buttons pass through to the view's normal handling.
            if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::MiddleButton)
                return false;
            m_dragging = true;
            m_dragFrom = mouse.position();
            m_view.SetPointerShape(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            auto& mouse = static_cast<QMouseEvent&>(*event);
            if (m_dragging) {
                // Old minus new position, because the origin moves against the hand: 10 logical
                // pixels to the right at ratio 2 scroll by -20. Moving m_dragFrom along makes each
                // event count its own step only.
                const QPointF moved = (m_dragFrom - mouse.position()) * m_view.devicePixelRatioF();
                m_dragFrom = mouse.position();
                Scroll(moved.x(), moved.y());
            }
            // Sent after the scroll, so that a receiver reading the view's state finds the new
            // origin.
            Q_EMIT PointerMoved(DevicePixel(mouse.position()));
            return m_dragging;
        }
        case QEvent::MouseButtonRelease:
            if (!m_dragging)
                return false;
            m_dragging = false;
            m_view.SetPointerShape(Qt::OpenHandCursor);
            return true;
        case QEvent::Leave:
            Q_EMIT PointerLeft();
            return false;
        case QEvent::ContextMenu: {
            auto& menuEvent = static_cast<QContextMenuEvent&>(*event);
            const QPoint pixel = DevicePixel(menuEvent.pos());
            // exec blocks until the menu closes and returns null when it is dismissed, which never
            // equals openLine. The entry is disabled without a file, so no request goes out then.
            QMenu menu(&m_view);
            QAction* openLine = menu.addAction(res::FindString(res::IDS_OPEN_LINE_IN_BITCOLUMNS));
            openLine->setEnabled(!m_view.GetDocument().m_ripPath.empty());
            if (menu.exec(menuEvent.globalPos()) == openLine)
                Q_EMIT OpenLineRequested(pixel);
            return true;
        }
        default:
            return false;
    }
}

bool ViewInputController::OnWheel(QWheelEvent& event) {
    const QSize client = m_view.ClientSize();
    if (event.modifiers() & Qt::ControlModifier) {
        m_wheelAngle +=
            event.angleDelta().y() != 0 ? event.angleDelta().y() : event.angleDelta().x();
        // Fine wheels send parts of a notch, so the angle is collected: 50 + 50 + 50 makes 150,
        // one step with 30 left over. Division truncates towards zero, so -150 likewise gives -1
        // and leaves -30.
        const int steps = m_wheelAngle / kNotch;
        m_wheelAngle -= steps * kNotch;
        ViewState state = m_view.State();
        const QPoint pixel = DevicePixel(event.position());
        if (steps != 0 && ZoomAround(state, steps, pixel.x(), pixel.y()))
            m_view.SetState(state);
        event.accept();
        return true;
    }
    // Shift turns the wheel sideways, unless Qt has done so already.
    const bool sideways = event.modifiers() & Qt::ShiftModifier;
    QPointF delta;
    if (!event.pixelDelta().isNull()) {
        // A touchpad tells the pixels it moved the content; the origin moves the other way.
        delta = -QPointF(event.pixelDelta()) * m_view.devicePixelRatioF();
        if (sideways && delta.x() == 0)
            delta = QPointF(delta.y(), 0);
    } else {
        QPoint angle = event.angleDelta();
        if (sideways && angle.x() == 0)
            angle = QPoint(angle.y(), 0);
        // A positive angle moves the origin back, hence the minus. One notch on a client 1000 high
        // gives -120 * 1000 / 5 / 120 = -200 pixels; dividing by 5.0 keeps the fractions of
        // smaller turns.
        delta = QPointF(-angle.x() * client.width() / 5.0 / kNotch,
                        -angle.y() * client.height() / 5.0 / kNotch);
    }
    Scroll(delta.x(), delta.y());
    event.accept();
    return true;
}

bool ViewInputController::OnKey(QKeyEvent& event) {
    const QSize client = m_view.ClientSize();
    const double tenthX = client.width() / 10.0;
    const double tenthY = client.height() / 10.0;
    // A tenth of the old page stays in sight: a client 1000 high moves by 900.
    const double pageY = client.height() - tenthY;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    ViewState state = m_view.State();
    bool changed = false;
    switch (event.key()) {
        case Qt::Key_Left:
            Scroll(-tenthX, 0);
            return true;
        case Qt::Key_Right:
            Scroll(tenthX, 0);
            return true;
        case Qt::Key_Up:
            Scroll(0, -tenthY);
            return true;
        case Qt::Key_Down:
            Scroll(0, tenthY);
            return true;
        case Qt::Key_PageUp:
            Scroll(0, -pageY);
            return true;
        case Qt::Key_PageDown:
            Scroll(0, pageY);
            return true;
        case Qt::Key_Home:
            if (ctrl)
                state.m_originX = 0;
            state.m_originY = 0;
            changed = true;
            break;
        case Qt::Key_End: {
            // Puts the last line at the client's bottom edge: 10000 lines, a client 900 high and
            // zoom 2 show 450 lines, so the origin is 9550. An image shorter than the client gives
            // a negative number, held at 0.
            const double shown = client.height() / static_cast<double>(state.m_zoom);
            const int64_t last =
                int64_t{m_view.GetDocument().m_header.Height} - static_cast<int64_t>(shown);
            state.m_originY = static_cast<int32_t>(std::clamp<int64_t>(last, 0, INT32_MAX));
            changed = true;
            break;
        }
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            changed = ZoomAround(state, 1, client.width() / 2, client.height() / 2);
            break;
        case Qt::Key_Minus:
            changed = ZoomAround(state, -1, client.width() / 2, client.height() / 2);
            break;
        // Unknown keys are left to the view; a handled key is consumed even when it changed
        // nothing.
        default:
            return false;
    }
    if (changed)
        m_view.SetState(state);
    return true;
}

}  // namespace velmora
