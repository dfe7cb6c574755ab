#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "rip/document_listener.h"

class QScrollBar;

namespace velmora {

class CVELMORAView;
class ViewRuler;

// The view with its optional aids around it: rulers along the top and left edge and scroll
// bars along the bottom and right, each pair hidden until asked for, so that by default the
// pane is the view alone. The scroll bars show the origin against the image's size at the
// current zoom and move it; the rulers follow origin and zoom. Takes `view` as its child;
// listens to the view's document while it lives.
class ViewPane : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    explicit ViewPane(CVELMORAView& view, QWidget* parent = nullptr);
    ~ViewPane() override;

    CVELMORAView& View() const { return m_view; }
    void SetScrollBarsShown(bool shown);
    bool ScrollBarsShown() const;
    void SetRulersShown(bool shown);
    bool RulersShown() const;
    QScrollBar* HorizontalBar() const { return m_horizontal; }
    QScrollBar* VerticalBar() const { return m_vertical; }
    ViewRuler* TopRuler() const { return m_top; }
    ViewRuler* LeftRuler() const { return m_left; }

    void OnDocumentChanged(DocumentChange change) override;

  protected:
    // A resized view shows more or less of the image.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The bars' ranges and values, and the rulers, from the view's state.
    void Follow();
    void MoveTo(int x, int y);

    CVELMORAView& m_view;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    ViewRuler* m_top;
    ViewRuler* m_left;
    QWidget* m_corner;
    bool m_scrollBarsShown = false;
    bool m_rulersShown = false;
};

// A ruler along one edge of the view: ticks and labels in millimetres where the header gives
// a positive DPI for its axis (a pixel across a line being BitsPerPixel dots wide), else in
// dots (lines), at the view's zoom from its origin.
class ViewRuler : public QWidget {
    Q_OBJECT
  public:
    ViewRuler(CVELMORAView& view, Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The labelled ticks of a ruler `length` pixels long: the position of each in pixels
    // along the ruler and its value in the ruler's unit.
    struct Tick {
        double pixel;
        double value;
    };
    std::vector<Tick> LabelledTicks(int length) const;
    // Whether the ruler counts millimetres (else dots or lines).
    bool InMillimetres() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Dots of the first pixel and pixels per unit of the ruler.
    double FirstDot() const;
    double PixelsPerUnit() const;
    // The millimetres of one dot (line) along the ruler; empty without a DPI for its axis.
    std::optional<double> MillimetresPerDot() const;

    CVELMORAView& m_view;
    Qt::Orientation m_orientation;
};

}  // namespace velmora
