/*
 * Lays scroll bars and rulers around the view and keeps them in step with it. A changed state, a
 * changed document and a resized view all lead to Follow, which sets the bars from the view's
 * state and asks the rulers to repaint. A bar moved by the user goes the other way, through MoveTo
 * into SetState, whose StateChanged comes back to Follow. The rulers store no scale: they work out
 * their ticks from the view's zoom and origin and the header's DPI whenever they paint.
 */
#include "view/view_pane.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "view/velmora_view.h"

namespace velmora {
namespace {

constexpr int kRulerThickness = 20;
// Device pixels, the measure in which PixelsPerUnit counts.
constexpr double kMinLabelSpacing = 60.0;  // pixels between labelled ticks, at least

// The smallest step of 1, 2 or 5 times a power of ten that spans `minimum` units.
double NiceStep(double minimum) {
    // Starts at the power of ten at or below `minimum`, which must be positive for the logarithm.
    // For 30 it tries 10 and 20 and returns 50; for 60 the first round fails and the next returns
    // 100.
    double power = std::pow(10.0, std::floor(std::log10(minimum)));
    for (;; power *= 10.0) {
        for (const double factor : {1.0, 2.0, 5.0}) {
            if (factor * power >= minimum)
                return factor * power;
        }
    }
}

}  // namespace

ViewPane::ViewPane(CVELMORAView& view, QWidget* parent)
    : QWidget(parent),
      m_view(view),
      m_horizontal(new QScrollBar(Qt::Horizontal, this)),
      m_vertical(new QScrollBar(Qt::Vertical, this)),
      m_top(new ViewRuler(view, Qt::Horizontal, this)),
      m_left(new ViewRuler(view, Qt::Vertical, this)),
      m_corner(new QWidget(this)) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_corner, 0, 0);
    layout->addWidget(m_top, 0, 1);
    layout->addWidget(m_left, 1, 0);
    // Adding the view to the layout makes it a child of the pane. Its row and column alone
    // stretch, so it takes all the space the aids leave.
    layout->addWidget(&view, 1, 1);
    layout->addWidget(m_vertical, 1, 2);
    layout->addWidget(m_horizontal, 2, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    m_corner->setFixedSize(kRulerThickness, kRulerThickness);
    // An explicit hide keeps the aids hidden when the pane itself is shown, and the layout gives
    // hidden widgets no room.
    for (QWidget* aid : {static_cast<QWidget*>(m_horizontal), static_cast<QWidget*>(m_vertical),
                         static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_left), m_corner})
        aid->hide();
    // The other coordinate comes from the view's state, not from the other bar, which is not kept
    // up to date while hidden.
    connect(m_horizontal, &QScrollBar::valueChanged, this,
            [this](int value) { MoveTo(value, m_view.State().m_originY); });
    connect(m_vertical, &QScrollBar::valueChanged, this,
            [this](int value) { MoveTo(m_view.State().m_originX, value); });
    connect(&view, &CVELMORAView::StateChanged, this, &ViewPane::Follow);
    view.GetDocument().AddListener(*this);
    view.installEventFilter(this);
}

ViewPane::~ViewPane() {
    // The view, a child of the pane, is deleted only after this body has run, so m_view can still
    // be used here.
    m_view.GetDocument().RemoveListener(*this);
}

void ViewPane::SetScrollBarsShown(bool shown) {
    // The flag must be set before Follow, which skips hidden bars; that call then brings bars left
    // stale up to date.
    m_scrollBarsShown = shown;
    m_horizontal->setVisible(shown);
    m_vertical->setVisible(shown);
    Follow();
}

bool ViewPane::ScrollBarsShown() const {
    return m_scrollBarsShown;
}

void ViewPane::SetRulersShown(bool shown) {
    m_rulersShown = shown;
    m_top->setVisible(shown);
    m_left->setVisible(shown);
    m_corner->setVisible(shown);
    Follow();
}

bool ViewPane::RulersShown() const {
    return m_rulersShown;
}

void ViewPane::OnDocumentChanged(DocumentChange) {
    Follow();
}

bool ViewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_view && event->type() == QEvent::Resize)
        Follow();
    return QWidget::eventFilter(watched, event);
}

void ViewPane::MoveTo(int x, int y) {
    ViewState state = m_view.State();
    // Stops a move to the present origin from causing a redraw.
    if (state.m_originX == x && state.m_originY == y)
        return;
    state.m_originX = x;
    state.m_originY = y;
    // SetState may hold the origin on the image; the StateChanged that follows sets the bar to the
    // origin really taken.
    m_view.SetState(state);
}

void ViewPane::Follow() {
    if (m_scrollBarsShown) {
        const RipHeader& header = m_view.GetDocument().m_header;
        const ViewState& state = m_view.State();
        const QSize client = m_view.ClientSize();
        // Without the blockers, setRange and setValue could emit valueChanged and, through MoveTo,
        // change the view's state while the bars are only half updated.
        const QSignalBlocker blockHorizontal(m_horizontal);
        const QSignalBlocker blockVertical(m_vertical);
        // The range runs to where the image's end meets the client's far edge, and always
        // takes the current origin, also one before the image's start.
        const auto setBar = [](QScrollBar* bar, int64_t extent, double shown, int32_t origin) {
            // With 1000 dots, a client 800 wide and zoom 2, the page is 400, the range 0 to 600
            // and the single step 40. An origin of 700 stretches the range to 700, one of -50
            // starts it at -50.
            const auto page = static_cast<int>(std::clamp(shown, 1.0, double{INT_MAX}));
            const int64_t last = std::max<int64_t>(extent - page, origin);
            bar->setRange(std::min(0, origin),
                          static_cast<int>(std::clamp<int64_t>(last, 0, INT_MAX)));
            bar->setPageStep(page);
            bar->setSingleStep(std::max(1, page / 10));
            // Set after the range, since a scroll bar clamps its value to the range in force.
            bar->setValue(origin);
        };
        setBar(m_horizontal, header.Width, client.width() / double{state.m_zoom}, state.m_originX);
        setBar(m_vertical, header.Height, client.height() / double{state.m_zoom}, state.m_originY);
    }
    if (m_rulersShown) {
        m_top->update();
        m_left->update();
    }
}

ViewRuler::ViewRuler(CVELMORAView& view, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_view(view), m_orientation(orientation) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(kRulerThickness);
    } else {
        setFixedWidth(kRulerThickness);
    }
}

QSize ViewRuler::sizeHint() const {
    return {kRulerThickness, kRulerThickness};
}

std::optional<double> ViewRuler::MillimetresPerDot() const {
    const RipHeader& header = m_view.GetDocument().m_header;
    return m_orientation == Qt::Horizontal ? DotsToMillimetres(1, header.XDPI, header.BitsPerPixel)
                                           : DotsToMillimetres(1, header.YDPI, 1);
}

bool ViewRuler::InMillimetres() const {
    return MillimetresPerDot().has_value();
}

// Integer division drops the bits within the byte: origin 13 gives dot 8.
double ViewRuler::FirstDot() const {
    const ViewState& state = m_view.State();
    // The region's lines start at the origin's byte: the picture's left edge is that dot.
    return m_orientation == Qt::Horizontal ? 8.0 * (state.m_originX / 8) : state.m_originY;
}

// At zoom 2 and 0.05 mm per dot, a millimetre takes 40 pixels; without a DPI the unit is the dot,
// which takes `zoom` pixels.
double ViewRuler::PixelsPerUnit() const {
    const double zoom = m_view.State().m_zoom;
    const std::optional<double> perDot = MillimetresPerDot();
    return perDot ? zoom / *perDot : zoom;
}

// Example with those 40 pixels per millimetre: labels need 60 / 40 = 1.5 mm, so the step is 2. If
// the first dot is 100, the edge stands at 5 mm, and the first tick is 6 mm at pixel 40, the next
// 8 mm at pixel 120.
std::vector<ViewRuler::Tick> ViewRuler::LabelledTicks(int length) const {
    const double perUnit = PixelsPerUnit();
    const double unitsPerDot = m_view.State().m_zoom / perUnit;
    const double step = NiceStep(kMinLabelSpacing / perUnit);
    const double first = FirstDot() * unitsPerDot;
    std::vector<Tick> ticks;
    for (double value = std::ceil(first / step) * step; (value - first) * perUnit < length;
         value += step) {
        ticks.push_back({(value - first) * perUnit, value});
    }
    return ticks;
}

void ViewRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const double ratio = devicePixelRatioF();
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // Ticks are counted in device pixels but painted in logical ones: at ratio 2, a ruler 400 long
    // asks for 800 pixels of ticks, and a tick at 120 is drawn at 60.
    const std::vector<Tick> ticks = LabelledTicks(static_cast<int>(length * ratio));
    // A fifth of the gap between labels, giving four small ticks after each label. With fewer than
    // two labels there is no gap to measure, and 0 switches the small ticks off.
    const double minor = ticks.size() >= 2 ? (ticks[1].pixel - ticks[0].pixel) / 5 : 0;
    for (const Tick& tick : ticks) {
        const double at = tick.pixel / ratio;
        for (int k = 1; k < 5 && minor > 0; ++k) {
            const double small = at + k * minor / ratio;
            if (horizontal) {
                painter.drawLine(QPointF(small, kRulerThickness - 4),
                                 QPointF(small, kRulerThickness));
            } else {
                painter.drawLine(QPointF(kRulerThickness - 4, small),
                                 QPointF(kRulerThickness, small));
            }
        }
        // Ten digits hide the rounding errors that repeated adding of the step builds up, such as
        // 0.30000000000000004 for 0.3.
        const QString label = QString::number(tick.value, 'g', 10);
        if (horizontal) {
            painter.drawLine(QPointF(at, 0), QPointF(at, kRulerThickness));
            painter.drawText(QPointF(at + 2, 10), label);
        } else {
            painter.drawLine(QPointF(0, at), QPointF(kRulerThickness, at));
            // Turns the label clockwise so that it reads down the ruler; restore undoes the turn
            // before the next tick is drawn.
            painter.save();
            painter.translate(10, at + 2);
            painter.rotate(90);
            painter.drawText(QPointF(0, 0), label);
            painter.restore();
        }
    }
    // Draws the edge facing the view; the half pixel centres the line on the last row or column.
    painter.drawLine(horizontal ? QLineF(0, height() - 0.5, width(), height() - 0.5)
                                : QLineF(width() - 0.5, 0, width() - 0.5, height()));
}

}  // namespace velmora
