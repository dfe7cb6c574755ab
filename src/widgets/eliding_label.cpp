/*
 * Keeps the full text apart from the text QLabel shows, and cuts the shown one anew when the full
 * text or the widget's size changes. The preferred width is measured from the full text, so a
 * label already cut can still ask for more room.
 */
#include "widgets/eliding_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace velmora {
namespace {

// The least a pane keeps of its text: a few characters and the ellipsis.
constexpr int kMinimumCharacters = 6;

}  // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidingLabel::SetFullText(const QString& text) {
    if (text == m_fullText)
        return;
    m_fullText = text;
    // The size hint depends on the full text, so the layout must hear of a change even when the
    // cut text looks the same.
    updateGeometry();
    Elide();
}

QSize ElidingLabel::sizeHint() const {
    const int frame = width() - contentsRect().width();
    return {fontMetrics().horizontalAdvance(m_fullText) + frame + 2 * margin() + 2,
            QLabel::sizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const {
    if (m_fullText.isEmpty())
        return {0, QLabel::minimumSizeHint().height()};
    const int frame = width() - contentsRect().width();
    const int least = fontMetrics().averageCharWidth() * kMinimumCharacters;
    // A text narrower than six average characters gives the smaller width.
    return {std::min(least, sizeHint().width()) + frame, QLabel::minimumSizeHint().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidingLabel::Elide() {
    const QString shown =
        fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width() - 2 * margin());
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

}  // namespace velmora
