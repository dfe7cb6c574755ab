#pragma once

#include <QImage>
#include <QWidget>

#include "rip/document_listener.h"

namespace velmora {

class CVELMORAView;

// The navigator: the whole page in tone (ComposeTonePage) at the dock's size, the view's
// visible rectangle outlined on it. A click or a drag moves the view's origin to the dot under
// the pointer, held within 0..INT32_MAX as the navigation commands hold it. The page comes
// from the overview once it is ready; before that it is read from the file only when the
// file's records take at most kDirectPageBytes, else the dock stays white. It follows the view
// (navigation, zoom, size), its document (a new file, a new layout) and the overview.
class OverviewDock : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    static constexpr int64_t kDirectPageBytes = int64_t{64} << 20;

    explicit OverviewDock(CVELMORAView& view, QWidget* parent = nullptr);
    ~OverviewDock() override;

    // The dock's picture as last drawn, and dots per dock pixel in it.
    const QImage& Page() const { return m_page; }
    int64_t BlockSize() const { return m_blockSize; }
    // The view's visible rectangle in dock pixels.
    QRect VisibleRect() const;

    void OnDocumentChanged(DocumentChange change) override;
    QSize sizeHint() const override { return {240, 180}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // Draws the page anew at the dock's size.
    void Refresh();
    void MoveViewTo(QPoint position);

    CVELMORAView& m_view;
    QImage m_page;
    int64_t m_blockSize = 1;
};

}  // namespace velmora
