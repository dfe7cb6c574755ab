#pragma once

#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "rip/document_listener.h"
#include "stats/ink_stats.h"

namespace velmora {

class CVELMORADoc;
class CVELMORAView;

// Marks drawn over the channel view, in a transparent child of it so that the view's own
// painting and mouse handling stay as they are: the region chosen by dragging with Shift held
// (outlined in blue) and the hot spot last chosen in the ink statistics dock (outlined in red).
// Rectangles are in dots and lines of the image; they follow the view's origin and zoom.
// Both go when another file opens; over the difference picture, whose red and blue mean dots
// of one file alone, they are drawn in colours of their own.
class ViewMarks : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    explicit ViewMarks(CVELMORAView& view);
    ~ViewMarks() override;

    // Outlines `dots` and moves the view so that its centre is in the middle of the window.
    void ShowHotSpot(const QRect& dots);
    const std::optional<QRect>& Selection() const { return m_selection; }
    const std::optional<QRect>& HotSpot() const { return m_hotSpot; }
    // The hot spots the dock lists now: the outlined one goes unless it is among them.
    void KeepHotSpotAmong(const std::vector<velmora::HotSpot>& listed);
    // Whether the view shows the difference picture.
    void SetOverDifferences(bool over);
    bool OverDifferences() const { return m_overDifferences; }
    // The colours the region's and the hot spot's outlines are drawn in now.
    QColor RegionColour() const;
    QColor HotSpotColour() const;
    void OnDocumentChanged(DocumentChange change) override;
    // The dots and lines under a point of the view (device-independent pixels), as the readout
    // names them: a block below zoom 1, one dot from zoom 1 up.
    QRect DotsAt(const QPoint& point) const;
    // Where dot and line `dot` begin in the view (device-independent pixels).
    QPointF PointOfDot(const QPoint& dot) const;

  Q_SIGNALS:
    // A Shift-drag ended: the dots under the press through the dots under the release, both
    // inside, never empty.
    void RegionSelected(const QRect& dots);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect DragRect() const;

    CVELMORAView& m_view;
    CVELMORADoc& m_doc;  // held apart, for the listener's removal while the view goes away
    bool m_overDifferences = false;
    std::optional<QRect> m_selection;
    std::optional<QRect> m_hotSpot;
    // The dots under the press and under the pointer now; the region runs through both, the
    // dots under the release inside it.
    std::optional<QRect> m_dragStart;
    QRect m_dragEnd;
};

}  // namespace velmora
