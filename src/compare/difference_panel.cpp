/*
 * Builds the child widgets of the differences dock and fills them for each state of a comparison.
 * ShowRunning, ShowCancelled and ShowResult each begin with Clear and then set m_shown, which
 * Retranslate reads to write the same state again in a new language. The widgets hold finished
 * text, so m_result keeps the figures from which that text is rebuilt. The panel does not stop a
 * comparison or move a view itself: clicks leave it as signals.
 */
#include "compare/difference_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "res/strings.h"
#include "res/translation.h"

namespace velmora {
namespace {

// Each list item carries its place as data under these roles, so the click handler need not parse
// the translated text.
constexpr int kSlotRole = Qt::UserRole;
constexpr int kXRole = Qt::UserRole + 1;
constexpr int kYRole = Qt::UserRole + 2;

QString SlotName(int32_t slot) {
    return QString::fromStdString(ChannelLabel(slot));
}

// The same 32 bits read either way: 0xFFFFFFFF gives "-1" for a signed word and "4294967295" for
// an unsigned one.
QString WordText(const HeaderWordDifference& word, uint32_t value) {
    return word.isSigned ? QString::number(static_cast<int32_t>(value)) : QString::number(value);
}

}  // namespace

DifferencePanel::DifferencePanel(QWidget* parent)
    : QWidget(parent),
      m_summary(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(this)),
      m_figures(new QTableWidget(this)),
      m_places(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* running = new QHBoxLayout;
    running->addWidget(m_progress, 1);
    running->addWidget(m_cancel);
    layout->addLayout(running);
    layout->addWidget(m_summary);
    m_summary->setWordWrap(true);
    m_figures->verticalHeader()->hide();
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->setSelectionMode(QAbstractItemView::NoSelection);
    m_figures->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_figures, 1);
    layout->addWidget(m_places, 1);
    // The bar counts whole steps, so SetProgress scales its fraction by the same 1000 (0.25 gives
    // 250); the two must change together.
    m_progress->setRange(0, 1000);
    connect(m_cancel, &QPushButton::clicked, this, &DifferencePanel::CancelRequested);
    connect(m_places, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Q_EMIT PlaceChosen(item->data(kSlotRole).toInt(), item->data(kXRole).toInt(),
                           item->data(kYRole).toInt());
    });
    // Clear leaves m_shown at kNothing, so Retranslate then writes just the button text and the
    // column heads.
    Clear();
    Retranslate();
}

void DifferencePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void DifferencePanel::Retranslate() {
    m_cancel->setText(res::FindString(res::IDS_DIFF_CANCEL));
    // One string holds all the heads, parted by '|', and also sets the column count. ShowResult
    // fills five columns, so each language's string needs five parts.
    const QStringList heads = res::FindString(res::IDS_DIFF_HEADS).split(QLatin1Char('|'));
    m_figures->setColumnCount(static_cast<int>(heads.size()));
    m_figures->setHorizontalHeaderLabels(heads);
    switch (m_shown) {
        case Shown::kNothing:
            break;
        case Shown::kRunning:
            m_summary->setText(res::FindString(res::IDS_DIFF_COMPUTING));
            break;
        case Shown::kCancelled:
            m_summary->setText(res::FindString(res::IDS_DIFF_CANCELLED));
            break;
        case Shown::kResult:
            // ShowResult assigns its argument to m_result, so it gets a copy rather than a
            // reference to the member it overwrites.
            ShowResult(CompareResult(m_result));
            break;
    }
}

void DifferencePanel::Clear() {
    m_shown = Shown::kNothing;
    // Removing the rows leaves the columns and their heads, which Retranslate set. m_result is
    // left as it is too; it is read only under kResult.
    m_figures->setRowCount(0);
    m_places->clear();
    m_summary->clear();
    m_progress->hide();
    m_cancel->hide();
}

void DifferencePanel::ShowRunning() {
    // Clear must come first: it hides the bar and the button shown below and resets m_shown.
    Clear();
    m_shown = Shown::kRunning;
    m_summary->setText(res::FindString(res::IDS_DIFF_COMPUTING));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
}

void DifferencePanel::SetProgress(double progress) {
    m_progress->setValue(static_cast<int>(progress * 1000));
}

void DifferencePanel::ShowCancelled() {
    Clear();
    m_shown = Shown::kCancelled;
    m_summary->setText(res::FindString(res::IDS_DIFF_CANCELLED));
}

void DifferencePanel::ShowResult(const CompareResult& result) {
    Clear();
    m_shown = Shown::kResult;
    m_result = result;
    // A failure also counts as kResult, so its message is translated again after a change of
    // language. The return leaves table and list empty.
    if (result.failure != CompareFailure::kNone) {
        m_summary->setText(result.message
                               ? res::Translated(res::TextTable::Messages, result.message)
                               : res::FindString(res::IDS_DIFF_FAILED));
        return;
    }
    QStringList summary;
    if (result.Identical())
        summary << res::FindString(res::IDS_DIFF_IDENTICAL);
    for (const HeaderWordDifference& word : result.header) {
        // The three texts go in with one arg call, so a '%1' inside a word's name or value would
        // not be taken for a marker.
        summary << res::FindString(res::IDS_DIFF_HEADER_WORD)
                       .arg(QString::fromUtf8(word.name), WordText(word, word.a),
                            WordText(word, word.b));
    }
    m_summary->setText(summary.join(QLatin1Char('\n')));
    m_figures->setRowCount(static_cast<int>(result.channels.size()));
    int row = 0;
    for (const ChannelDifference& c : result.channels) {
        const QString box = c.bbox ? res::FindString(res::IDS_DIFF_BOX)
                                         .arg((*c.bbox)[0])
                                         .arg((*c.bbox)[1])
                                         .arg((*c.bbox)[2])
                                         .arg((*c.bbox)[3])
                                   : res::FindString(res::IDS_DIFF_NONE);
        const QString cells[] = {SlotName(c.slot), QString::number(c.differing),
                                 QString::number(c.onlyA), QString::number(c.onlyB), box};
        for (int column = 0; column < 5; ++column)
            m_figures->setItem(row, column, new QTableWidgetItem(cells[column]));
        ++row;
        for (const DotPlace& place : c.first) {
            // Passing m_places as parent appends the item to the list, which then owns it, so
            // places stand in slot order and, within a slot, in the order of c.first.
            auto* item = new QListWidgetItem(res::FindString(res::IDS_DIFF_PLACE)
                                                 .arg(SlotName(c.slot))
                                                 .arg(place.x)
                                                 .arg(place.y),
                                             m_places);
            item->setData(kSlotRole, c.slot);
            item->setData(kXRole, static_cast<qlonglong>(place.x));
            item->setData(kYRole, place.y);
        }
    }
}

}  // namespace velmora
