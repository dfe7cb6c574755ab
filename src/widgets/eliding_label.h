#pragma once

#include <QLabel>
#include <QString>

namespace velmora {

// A one-line pane that asks for the width of its whole text but takes less: it then shows
// what fits, ended by "…", and the whole text as its tooltip.
class ElidingLabel : public QLabel {
  public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString m_fullText;
};

}  // namespace velmora
