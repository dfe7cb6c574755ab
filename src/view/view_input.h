#pragma once

#include <QObject>
#include <QPoint>

class QKeyEvent;
class QWheelEvent;

namespace velmora {

class CVELMORAView;

// The mouse and keys of the channel view, apart from its drawing: it watches the view's
// events and moves the view through its state.
// - Wheel: a fifth of the client per notch, vertically (horizontally with Shift, or for a
//   sideways wheel); Ctrl+wheel doubles or halves the zoom per notch keeping the dot under
//   the pointer; a touchpad's pixel deltas scroll by their pixels.
// - Left or middle button drag pans, the hand cursor closed while dragging.
// - Arrows a tenth of the client; PageUp/PageDown a client less a tenth; Home/End the first
//   and last line; Ctrl+Home dot 0 of line 0; "+" and "-" zoom around the client's centre.
// None of these keys is an accelerator of the main window, so those keep working unchanged.
class ViewInputController : public QObject {
    Q_OBJECT
  public:
    // Watches `view` from now until either goes away.
    explicit ViewInputController(CVELMORAView& view);

  Q_SIGNALS:
    // The pointer stands on client pixel `pixel` (device pixels), or has left the view.
    void PointerMoved(QPoint pixel);
    void PointerLeft();
    // The context menu's "open this line in the bit-column viewer" for client pixel `pixel`.
    void OpenLineRequested(QPoint pixel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool OnWheel(QWheelEvent& event);
    bool OnKey(QKeyEvent& event);
    QPoint DevicePixel(QPointF position) const;
    void Scroll(double dx, double dy);

    CVELMORAView& m_view;
    bool m_dragging = false;
    QPointF m_dragFrom;
    double m_remainder[2] = {0.0, 0.0};
    int m_wheelAngle = 0;  // eighths of a degree not yet worth a zoom step
};

}  // namespace velmora
