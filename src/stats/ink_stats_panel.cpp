/*
 * Shows the ink figures of the open document in a dock panel and keeps them in step with the
 * document, the chosen region and the user's settings. Two background tasks run CountInk, one over
 * the whole file and one over the region; each fills its own result object, which the task's
 * finish handler copies into the panel before the display is rebuilt. The settings go from the
 * stored values into the fields and from there into m_settings, which both the counts and the ink
 * volumes use, so ReadSettingsFields must run before anything relies on a changed field. Ink
 * volumes are worked out at display time, so a change of drop volumes or calibration needs no new
 * count. A small chart widget draws the coverage bars.
 */
#include "stats/ink_stats_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "res/ink_stats_texts.h"
#include "res/translation.h"
#include "rip/velmora_doc.h"
#include "stats/ink_report.h"
#include "view/compose.h"
#include "widgets/background_task.h"
#include "widgets/report_file_dialog.h"

namespace velmora {
namespace {

// The keys under which the settings are stored between sessions. LoadSettings reads them all;
// SaveSettings writes all but the last, which the heading's toggle writes itself. A renamed key
// leaves the stored value unread, and the field falls back to its default.
const QString kDropsKey = QStringLiteral("InkStats/DropVolumes");
const QString kCalibrationKey = QStringLiteral("InkStats/Calibration");
const QString kWindowWidthKey = QStringLiteral("InkStats/WindowWidth");
const QString kWindowHeightKey = QStringLiteral("InkStats/WindowHeight");
const QString kLimitKey = QStringLiteral("InkStats/LimitPercent");
const QString kSettingsShownKey = QStringLiteral("InkStats/SettingsShown");

// The translation is looked up at each call, so a widget keeps the language its text was set in
// until it is set again; RetranslateUi and ShowCounts do that after a language change.
QString Text(const char* text) {
    return res::Translated(res::TextTable::InkStats, text);
}

// A COLORREF holds red in its lowest byte, then green, then blue, the reverse of the usual RRGGBB
// notation. For example 0x00FF8000 gives red 0, green 128, blue 255.
QColor ChannelColor(int32_t slot) {
    const COLORREF color = kChannelColors[static_cast<size_t>(slot)];
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString SlotName(int32_t slot) {
    return QString::fromStdString(ChannelLabel(slot));
}

QIcon MakeSwatch(int32_t slot) {
    QPixmap pixmap(12, 12);
    pixmap.fill(ChannelColor(slot));
    QPainter painter(&pixmap);
    // The gray frame keeps a pale channel color visible on a pale background. With a one-pixel pen
    // drawRect covers one pixel more than the width and height given, so 11 reaches the last pixel
    // of the 12.
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

QString SeverityText(CheckSeverity severity) {
    switch (severity) {
        case CheckSeverity::Error:
            return Text(res::kInkSeverityError);
        case CheckSeverity::Warning:
            return Text(res::kInkSeverityWarning);
        case CheckSeverity::Info:
            // Info leaves the switch for the return below it, which also gives every path of the
            // function a value.
            break;
    }
    return Text(res::kInkSeverityInfo);
}

// The order of the heads must match the order of the cells in FillTable, and their number the
// column count given in MakeTable.
void SetColumnHeads(QTableWidget* table) {
    table->setHorizontalHeaderLabels({Text(res::kInkColumnChannel), Text(res::kInkColumnDots),
                                      Text(res::kInkColumnCoverage), Text(res::kInkColumnInk),
                                      Text(res::kInkColumnLevels)});
}

// A spin box that takes the wheel only with the keyboard focus: the wheel that scrolls the
// dock over it must not change, and so save, a setting on the way.
template <class Box>
class FocusWheelBox : public Box {
  public:
    // A spin box by default also takes the focus from the wheel itself, which would make the
    // hasFocus test below pass after the first turn. StrongFocus leaves only Tab and click.
    explicit FocusWheelBox(QWidget* parent) : Box(parent) { this->setFocusPolicy(Qt::StrongFocus); }

  protected:
    void wheelEvent(QWheelEvent* event) override {
        if (this->hasFocus())
            Box::wheelEvent(event);
        else
            event->ignore();  // on to the dock's scroll area
    }
};

// Each level with its number, "1: 0  2: 0  3: 679 881".
QString LevelsText(const std::vector<int64_t>& levels) {
    QStringList parts;
    // Entry 0 counts the pixels of value 1, hence level + 1. Pixels of value 0 have no entry, so a
    // file of 2 bits per pixel gives three parts.
    for (size_t level = 0; level < levels.size(); ++level)
        parts.append(QStringLiteral("%1: %2").arg(level + 1).arg(
            QString::fromStdString(GroupedInteger(levels[level]))));
    return parts.join(QStringLiteral("  "));
}

// An empty list says so rather than look like one still being filled; the entry cannot be
// chosen.
void AddNoneEntry(QListWidget* list) {
    // Giving the list to the constructor appends the entry and makes the list its owner, so no
    // addItem follows.
    auto* item = new QListWidgetItem(Text(res::kInkNone), list);
    item->setFlags(Qt::NoItemFlags);
}

// A list that takes the room left over, at least three lines: how long it is says nothing of
// how high the dock must be.
QListWidget* MakeList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // Ignored makes the layout disregard the list's own size hint, so this minimum is what keeps
    // it from shrinking to nothing. With a font height of 16 and a frame of 1 it is 48 + 2 + 6 =
    // 56 pixels.
    list->setMinimumHeight(list->fontMetrics().height() * 3 + 2 * list->frameWidth() + 6);
    return list;
}

QTableWidget* MakeTable(QWidget* parent) {
    auto* table = new QTableWidget(0, 5, parent);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // As high as its rows, so the figures below stay in sight in a dock of a laptop's height.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The table asks for the height of its contents and the fixed policy holds it there, which is
    // why the vertical scroll bar can be off: the dock scrolls instead of the table.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return table;
}

}  // namespace

// The order matters: the widgets must exist before they get texts and values, the settings must be
// loaded before a count uses them, and the task signals must be connected before Recount can start
// a task. The document is kept by reference and is used again in the destructor, so it must
// outlive the panel.
InkStatsPanel::InkStatsPanel(CVELMORADoc& doc, OpenSettings openSettings, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_openSettings(openSettings),
      m_task(new BackgroundTask(this)),
      m_regionTask(new BackgroundTask(this)) {
    for (int32_t slot = 0; slot < MAX_CHANNELS; ++slot)
        m_swatches[static_cast<size_t>(slot)] = MakeSwatch(slot);
    BuildWidgets();
    RetranslateUi();
    LoadSettings();
    // The bar runs from 0 to 1000, so a progress of 0.25 sets it to 250.
    connect(m_task, &BackgroundTask::ProgressChanged, this,
            [this](double progress) { m_progress->setValue(static_cast<int>(progress * 1000)); });
    connect(m_task, &BackgroundTask::Finished, this, [this](bool cancelled) {
        m_progress->hide();
        m_cancel->hide();
        // A cancelled count has only partial figures, so they are not taken over. m_counts then
        // stays empty, as Recount left it, and the panel shows the cancelled text.
        if (!cancelled && !m_result->cancelled)
            m_counts = *m_result;
        ShowCounts();
        Q_EMIT CountFinished();
    });
    connect(m_regionTask, &BackgroundTask::Finished, this, [this](bool cancelled) {
        if (!cancelled)
            m_regionCounts = *m_regionResult;
        ShowCounts();
    });
    m_doc.AddListener(*this);
    // A file opened before the panel was made sends it no FileOpened, so its count starts here.
    // The ShowCounts after it serves the case without a file, where Recount does nothing.
    if (!m_doc.m_ripPath.empty())
        Recount();
    ShowCounts();
}

// The document must not go on notifying a panel that is gone.
InkStatsPanel::~InkStatsPanel() {
    m_doc.RemoveListener(*this);
}

// Creates and connects the widgets but leaves translatable texts to RetranslateUi and stored
// values to LoadSettings, so a new widget with a text needs a line there too. The two lists have
// stretch 1 and so share the height the other widgets leave over.
void InkStatsPanel::BuildWidgets() {
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_table = MakeTable(this);
    layout->addWidget(m_table);
    m_chart = new CoverageChart(this);
    layout->addWidget(m_chart);
    m_totals = new QLabel(this);
    m_totals->setWordWrap(true);
    layout->addWidget(m_totals);

    m_regionLabel = new QLabel(this);
    m_regionLabel->setWordWrap(true);
    layout->addWidget(m_regionLabel);
    m_regionTable = MakeTable(this);
    layout->addWidget(m_regionTable);
    m_regionLabel->hide();
    m_regionTable->hide();

    m_hotSpotsLabel = new QLabel(this);
    layout->addWidget(m_hotSpotsLabel);
    m_hotSpots = MakeList(this);
    layout->addWidget(m_hotSpots, 1);
    // ShowFileCounts stores a hot spot's rectangle, in dots and lines, under UserRole. The entry
    // that stands for an empty list has no such data, so a click on it emits nothing.
    connect(m_hotSpots, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (const QVariant box = item->data(Qt::UserRole); box.isValid())
            Q_EMIT HotSpotChosen(box.toRect());
    });
    m_checksLabel = new QLabel(this);
    layout->addWidget(m_checksLabel);
    m_checks = MakeList(this);
    m_checks->setWordWrap(true);
    layout->addWidget(m_checks, 1);

    // The settings fold away under their heading, so the figures have the room.
    m_settingsToggle = new QToolButton(this);
    m_settingsToggle->setCheckable(true);
    m_settingsToggle->setAutoRaise(true);
    m_settingsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_settingsToggle);
    auto* settings = new QWidget(this);
    m_settingsBody = settings;
    auto* form = new QFormLayout(settings);
    form->setContentsMargins(0, 0, 0, 0);
    // The rows' labels, in the order of kInkDrops, kInkCalibration, kInkWindow, kInkLimit.
    for (QLabel*& label : m_settingsLabels)
        label = new QLabel(settings);
    m_drops = new QLineEdit(settings);
    form->addRow(m_settingsLabels[0], m_drops);
    m_calibration = new FocusWheelBox<QDoubleSpinBox>(settings);
    m_calibration->setRange(0, 1000);
    m_calibration->setDecimals(3);
    m_calibration->setSingleStep(0.01);
    form->addRow(m_settingsLabels[1], m_calibration);
    auto* windowRow = new QHBoxLayout;
    m_windowWidth = new FocusWheelBox<QSpinBox>(settings);
    m_windowHeight = new FocusWheelBox<QSpinBox>(settings);
    for (QSpinBox* box : {m_windowWidth, m_windowHeight}) {
        // 0 is the minimum because it stands for the default window: Qt shows the special value
        // text at the minimum in place of the number.
        box->setRange(0, 1 << 20);
        windowRow->addWidget(box);
    }
    form->addRow(m_settingsLabels[2], windowRow);
    m_limit = new FocusWheelBox<QDoubleSpinBox>(settings);
    m_limit->setRange(0, 1200);
    m_limit->setDecimals(1);
    form->addRow(m_settingsLabels[3], m_limit);
    layout->addWidget(settings);
    // Only the fold state is stored here, since SaveSettings leaves it out. LoadSettings blocks
    // this signal and calls ShowSettings itself.
    connect(m_settingsToggle, &QToolButton::toggled, this, [this](bool shown) {
        ShowSettings(shown);
        m_openSettings().setValue(kSettingsShownKey, shown);
    });

    auto* buttons = new QHBoxLayout;
    auto* recount = new QPushButton(this);
    auto* copy = new QPushButton(this);
    auto* exportButton = new QPushButton(this);
    // RetranslateUi sets the texts by position, so its list must keep this order: recount, copy,
    // export.
    m_buttons = {recount, copy, exportButton};
    copy->setObjectName(QStringLiteral("copy"));
    exportButton->setObjectName(QStringLiteral("export"));
    // The progress shares the buttons' row and keeps its room there when hidden, so showing it
    // moves nothing.
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    m_cancel = new QPushButton(this);
    for (QWidget* widget : {static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_cancel)}) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        widget->hide();
    }
    connect(m_cancel, &QPushButton::clicked, this, &InkStatsPanel::Cancel);
    buttons->addWidget(recount);
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(copy);
    buttons->addWidget(exportButton);
    layout->addLayout(buttons);
    connect(recount, &QPushButton::clicked, this, &InkStatsPanel::Recount);
    connect(copy, &QPushButton::clicked, this, &InkStatsPanel::CopyTable);
    connect(exportButton, &QPushButton::clicked, this, &InkStatsPanel::ExportWithDialog);

    // Volumes and calibration change only the ink figures; window and limit need a count.
    connect(m_drops, &QLineEdit::editingFinished, this, [this]() {
        ReadSettingsFields();
        SaveSettings();
        ShowCounts();
    });
    // valueChanged comes with each step of the value, also when code sets it, so the ink figures
    // follow at once. That is cheap, as no file is read, but it is why LoadSettings has to block
    // the signal.
    connect(m_calibration, &QDoubleSpinBox::valueChanged, this, [this]() {
        ReadSettingsFields();
        SaveSettings();
        ShowCounts();
    });
    // editingFinished comes on Enter or when the focus leaves, so typing 128 starts one count of
    // the file rather than one for each digit.
    for (QSpinBox* box : {m_windowWidth, m_windowHeight}) {
        connect(box, &QSpinBox::editingFinished, this, [this]() {
            ReadSettingsFields();
            SaveSettings();
            Recount();
        });
    }
    connect(m_limit, &QDoubleSpinBox::editingFinished, this, [this]() {
        ReadSettingsFields();
        SaveSettings();
        Recount();
    });
}

void InkStatsPanel::RetranslateUi() {
    m_cancel->setText(Text(res::kInkCancel));
    SetColumnHeads(m_table);
    SetColumnHeads(m_regionTable);
    m_hotSpotsLabel->setText(Text(res::kInkHotSpots));
    m_checksLabel->setText(Text(res::kInkChecks));
    m_settingsToggle->setText(Text(res::kInkSettings));
    const char* const settingsTexts[] = {res::kInkDrops, res::kInkCalibration, res::kInkWindow,
                                         res::kInkLimit};
    for (size_t index = 0; index < m_settingsLabels.size(); ++index)
        m_settingsLabels[index]->setText(Text(settingsTexts[index]));
    m_drops->setPlaceholderText(Text(res::kInkDropsHint));
    for (QSpinBox* box : {m_windowWidth, m_windowHeight}) {
        box->setSpecialValueText(Text(res::kInkWindowDefault));
        box->setSuffix(Text(res::kInkDotsSuffix));
    }
    const char* const buttonTexts[] = {res::kInkRecount, res::kInkCopy, res::kInkExport};
    for (size_t index = 0; index < m_buttons.size(); ++index)
        m_buttons[index]->setText(Text(buttonTexts[index]));
}

// The figures are rebuilt as well, because their texts were translated when they were filled in.
// The fields are read after RetranslateUi and before ShowCounts, which uses m_settings.
void InkStatsPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        ReadSettingsFields();  // the drop volumes' tooltip
        ShowCounts();
    }
    QWidget::changeEvent(event);
}

// Passes the stored drop volumes through the parser and back to text, so an entry that breaks the
// rules disappears from the field: a stored "K=3 foo" shows as "K=3". Keys not stored yet give
// calibration 1, the default window, a limit of 300 % and folded settings. m_settings is filled
// last, from the fields.
void InkStatsPanel::LoadSettings() {
    // Filling the fields must not store them back before all of them are filled.
    const QSignalBlocker calibrationBlocker(m_calibration);
    const QSettings settings = m_openSettings();
    InkSettings loaded;
    for (const QString& entry :
         settings.value(kDropsKey).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ParseDropVolumes(entry.toStdString(), loaded);
    m_drops->setText(QString::fromStdString(DropVolumesText(loaded)));
    m_calibration->setValue(settings.value(kCalibrationKey, 1.0).toDouble());
    m_windowWidth->setValue(settings.value(kWindowWidthKey, 0).toInt());
    m_windowHeight->setValue(settings.value(kWindowHeightKey, 0).toInt());
    m_limit->setValue(settings.value(kLimitKey, 300.0).toDouble());
    const bool shown = settings.value(kSettingsShownKey, false).toBool();
    {
        // Without the blocker, restoring the fold state would store it again through the toggled
        // handler.
        const QSignalBlocker toggleBlocker(m_settingsToggle);
        m_settingsToggle->setChecked(shown);
    }
    // Needed even when the state is the folded default: setChecked emits nothing without a change,
    // and the body and the arrow would not be set.
    ShowSettings(shown);
    ReadSettingsFields();
}

void InkStatsPanel::ShowSettings(bool shown) {
    m_settingsBody->setVisible(shown);
    m_settingsToggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
}

// The drop volumes come from m_settings and the rest from the fields, so callers run
// ReadSettingsFields first; otherwise the volumes of the previous reading would be stored. The
// window is taken from the fields because m_settings keeps no window when one side is 0, and a
// width of 128 beside a height of 0 would be lost.
void InkStatsPanel::SaveSettings() const {
    QSettings settings = m_openSettings();
    settings.setValue(kDropsKey, QString::fromStdString(DropVolumesText(m_settings)));
    settings.setValue(kCalibrationKey, m_calibration->value());
    settings.setValue(kWindowWidthKey, m_windowWidth->value());
    settings.setValue(kWindowHeightKey, m_windowHeight->value());
    settings.setValue(kLimitKey, m_limit->value());
}

// Builds the settings from scratch, so a channel taken out of the text loses its volumes. The
// visible channels come from the document, not from a field, so this must also run after their
// visibility changes; Recount sees to that.
void InkStatsPanel::ReadSettingsFields() {
    InkSettings settings;
    bool valid = true;
    // The parser stands left of && so that it runs for every entry, also after a bad one. "K=3 foo
    // C=4.5" stores K and C, and the text turns red because of "foo".
    for (const QString& entry : m_drops->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        valid = ParseDropVolumes(entry.toStdString(), settings) && valid;
    m_drops->setToolTip(valid ? QString() : Text(res::kInkBadDrops));
    m_drops->setStyleSheet(valid ? QString() : QStringLiteral("color: #c00000"));
    settings.calibration = m_calibration->value();
    // Both sides must be set: 128 by 0 leaves tacWindow empty, and the count takes the default
    // window of the file's header.
    if (m_windowWidth->value() > 0 && m_windowHeight->value() > 0)
        settings.tacWindow =
            std::array<int64_t, 2>{m_windowWidth->value(), m_windowHeight->value()};
    settings.tacLimitPercent = m_limit->value();
    settings.tacChannels = {};
    for (int32_t c = 0; c < MAX_CHANNELS; ++c)
        settings.tacChannels[static_cast<size_t>(c)] =
            m_doc.m_channelVisible[static_cast<size_t>(c)] != 0;
    m_settings = settings;
}

void InkStatsPanel::OnDocumentChanged(DocumentChange change) {
    switch (change) {
        case DocumentChange::FileOpened:
            // Forgetting the shown path makes ShowCounts clear the old figures even when the same
            // path is opened again. The region goes too, as its coordinates belong to the image
            // shown before; the other two changes keep it.
            m_shownPath.clear();
            m_region.reset();
            m_regionCounts.reset();
            Recount();
            return;
        case DocumentChange::LayoutChanged:
            // The load counts the visible channels only.
            Recount();
            return;
        case DocumentChange::HeaderRewritten:
            // Signature and resolution changed on disk: the window and the checks follow them.
            Recount();
            return;
    }
}

// Tells of the whole-file count only; a running region count does not make it true.
bool InkStatsPanel::IsCounting() const {
    return m_task->IsRunning();
}

// Starts the whole-file count and, when a region is set, the region's count with the same
// settings. Without a file it returns before it changes anything. ShowCounts comes after the
// start, so that it finds the count running and can keep the last figures of the same file in
// place.
void InkStatsPanel::Recount() {
    if (m_doc.m_ripPath.empty())
        return;
    ReadSettingsFields();
    m_counts.reset();
    m_countedPath = m_doc.m_ripPath;
    // A new object for each count: a worker holds its own shared pointer, so one that still runs
    // from an earlier start writes to its own result and not to the new one.
    m_result = std::make_shared<InkCounts>();
    // Local copies, because the task works on these and not on the panel: using a member inside
    // the lambda would capture this, and the worker would read fields the user interface may be
    // changing. The file system is passed as a pointer and must outlive the worker.
    const std::string path = m_countedPath;
    const InkSettings settings = m_settings;
    const std::shared_ptr<InkCounts> result = m_result;
    FileSystem* fileSystem = &m_doc.m_fileSystem;
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    m_task->Start([=](JobControl& control) {
        *result = CountInk(*fileSystem, path, settings, std::nullopt, &control);
    });
    StartRegionCount();
    ShowCounts();
}

// Only asks the whole-file count to stop; the region's count goes on. The display changes when the
// task reports that it has finished.
void InkStatsPanel::Cancel() {
    m_task->Cancel();
}

// An empty rectangle removes the region. The old region figures are dropped at once, so they never
// stand under the label of the new region while its count runs.
void InkStatsPanel::SetRegion(const QRect& dots) {
    if (dots.isEmpty()) {
        m_region.reset();
    } else {
        m_region = DotRect{dots.x(), dots.y(), dots.width(), dots.height()};
    }
    m_regionCounts.reset();
    StartRegionCount();
    ShowCounts();
}

// Does nothing without a region or a file. It uses m_settings as last read, which is why Recount
// reads the fields before it calls this.
void InkStatsPanel::StartRegionCount() {
    if (!m_region || m_doc.m_ripPath.empty())
        return;
    m_regionResult = std::make_shared<InkCounts>();
    const std::shared_ptr<InkCounts> result = m_regionResult;
    const std::string path = m_doc.m_ripPath;
    // The dock shows the file's checks from the whole file's count.
    InkSettings settings = m_settings;
    settings.fileChecks = false;
    const DotRect region = *m_region;
    FileSystem* fileSystem = &m_doc.m_fileSystem;
    m_regionTask->Start([=](JobControl& control) {
        *result = CountInk(*fileSystem, path, settings, region, &control);
    });
}

// Row number, channel index and color slot are the same number here. The ink column uses the
// present m_settings rather than those of the count, so calling this again is enough after a
// change of volumes; a channel without an ink figure shows "-". A refused file has no channels and
// leaves the table without rows.
void InkStatsPanel::FillTable(QTableWidget* table, const InkCounts& counts) {
    table->setRowCount(static_cast<int>(counts.channels.size()));
    for (int32_t c = 0; c < static_cast<int32_t>(counts.channels.size()); ++c) {
        const ChannelCount& channel = counts.channels[static_cast<size_t>(c)];
        const std::optional<double> ink = ChannelInkMillilitres(counts, m_settings, c);
        const QString cells[] = {
            SlotName(c), QString::number(channel.dots),
            QString::number(ChannelCoverage(counts, c) * 100.0, 'f', 3) + QStringLiteral(" %"),
            ink ? QString::fromStdString(InkVolumeText(*ink)) : QStringLiteral("-"),
            counts.bitsPerPixel >= 2 ? LevelsText(channel.levels) : QString()};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 0)
                item->setIcon(m_swatches[static_cast<size_t>(c)]);
            else if (column < 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(c, column, item);
        }
    }
    table->resizeColumnsToContents();
}

void InkStatsPanel::ShowCounts() {
    // While the shown file is counted again its last figures stay, so the dock keeps its
    // height, its scroll position and every widget under the pointer until the new ones come.
    if (m_counts || !IsCounting() || m_shownPath != m_countedPath)
        ShowFileCounts();
    ShowRegionCounts();
}

void InkStatsPanel::ShowFileCounts() {
    // Remembers whose figures are on display. With none it becomes empty, which differs from the
    // path being counted, so ShowCounts keeps refreshing the status text instead of holding it.
    m_shownPath = m_counts ? m_countedPath : std::string();
    m_hotSpots->clear();
    m_checks->clear();
    if (!m_counts) {
        m_table->setRowCount(0);
        m_chart->SetCoverage({});
        m_totals->clear();
        m_summary->setText(Text(m_doc.m_ripPath.empty() ? res::kInkNoFile
                                : IsCounting()          ? res::kInkCounting
                                                        : res::kInkCancelled));
    } else {
        const InkCounts& counts = *m_counts;
        // A refused file has exactly one check, the refusal, so front() has an element to give.
        if (counts.refused) {
            m_summary->setText(
                res::Translated(res::TextTable::Messages, counts.checks.front().message.c_str()));
        } else {
            QString summary = Text(res::kInkImage)
                                  .arg(counts.dotsPerLine)
                                  .arg(counts.header.Height)
                                  .arg(counts.bitsPerPixel)
                                  .arg(counts.header.XDPI)
                                  .arg(counts.header.YDPI);
            if (const auto size = PhysicalSizeMm(counts.header)) {
                summary +=
                    Text(res::kInkRegionMm).arg((*size)[0], 0, 'f', 1).arg((*size)[1], 0, 'f', 1);
            }
            m_summary->setText(summary);
        }
        FillTable(m_table, counts);
        std::vector<double> coverage;
        for (int32_t c = 0; c < static_cast<int32_t>(counts.channels.size()); ++c)
            coverage.push_back(ChannelCoverage(counts, c));
        m_chart->SetCoverage(coverage);
        const std::optional<double> total = TotalInkMillilitres(counts, m_settings);
        QString totals =
            total ? Text(res::kInkTotal).arg(QString::fromStdString(InkVolumeText(*total)))
                  : Text(res::kInkTotalNone);
        // A refused count has no load figures; the line would show a window of 0 by 0.
        if (!counts.refused) {
            totals += QLatin1Char('\n') + Text(res::kInkMaxLoad)
                                              .arg(counts.maxPercent, 0, 'f', 1)
                                              .arg(counts.tacWindow[0])
                                              .arg(counts.tacWindow[1])
                                              .arg(counts.tacLimitPercent, 0, 'f', 1);
        }
        m_totals->setText(totals);
        for (size_t i = 0; i < counts.hotspots.size(); ++i) {
            const HotSpot& spot = counts.hotspots[i];
            // Made without a parent; addItem below hands it to the list. The spots come ranked by
            // peak, so i + 1 is the rank.
            auto* item = new QListWidgetItem(Text(res::kInkHotSpot)
                                                 .arg(i + 1)
                                                 .arg(spot.box.x)
                                                 .arg(spot.box.y)
                                                 .arg(spot.box.width)
                                                 .arg(spot.box.height)
                                                 .arg(spot.peakPercent, 0, 'f', 1));
            item->setData(
                Qt::UserRole,
                QRect(static_cast<int>(spot.box.x), static_cast<int>(spot.box.y),
                      static_cast<int>(spot.box.width), static_cast<int>(spot.box.height)));
            m_hotSpots->addItem(item);
        }
        for (const FileCheck& check : counts.checks) {
            // An entry has two lines: severity, id and, where the check points at a byte, its
            // offset, such as "short-file @1024", then the message.
            QString text = SeverityText(check.severity) + QStringLiteral("  ") +
                           QString::fromStdString(check.id);
            if (check.offset)
                text += QStringLiteral(" @%1").arg(*check.offset);
            m_checks->addItem(text + QStringLiteral("\n") + QString::fromStdString(check.message));
        }
        // Reached only with a finished count, so a list without even this entry means that no
        // count is there yet.
        if (counts.hotspots.empty())
            AddNoneEntry(m_hotSpots);
        if (counts.checks.empty())
            AddNoneEntry(m_checks);
    }
}

void InkStatsPanel::ShowRegionCounts() {
    const bool showRegion = m_region.has_value();
    m_regionLabel->setVisible(showRegion);
    m_regionTable->setVisible(showRegion);
    if (showRegion) {
        QString label = Text(res::kInkRegion)
                            .arg(m_region->x)
                            .arg(m_region->y)
                            .arg(m_region->width)
                            .arg(m_region->height);
        // The resolution comes from the whole file's count, so the size in millimetres is missing
        // until that is done. The width is converted with the bits per pixel, since a pixel of n
        // bits is n dots wide, while the height in lines takes 1.
        if (m_counts && !m_counts->refused) {
            const RipHeader& h = m_counts->header;
            const std::optional<double> width = DotsToMillimetres(
                static_cast<double>(m_region->width), h.XDPI, m_counts->bitsPerPixel);
            const std::optional<double> height =
                DotsToMillimetres(static_cast<double>(m_region->height), h.YDPI, 1);
            if (width && height)
                label += Text(res::kInkRegionMm).arg(*width, 0, 'f', 2).arg(*height, 0, 'f', 2);
        }
        if (m_regionCounts && !m_regionCounts->refused) {
            label += QLatin1Char('\n') + Text(res::kInkMaxLoad)
                                             .arg(m_regionCounts->maxPercent, 0, 'f', 1)
                                             .arg(m_regionCounts->tacWindow[0])
                                             .arg(m_regionCounts->tacWindow[1])
                                             .arg(m_regionCounts->tacLimitPercent, 0, 'f', 1);
            FillTable(m_regionTable, *m_regionCounts);
        } else {
            // Until the region's count arrives, the label shows the region's place and size above
            // a table without rows. The label gives the region as it was asked for; CountInk cuts
            // its own copy to the image.
            m_regionTable->setRowCount(0);
        }
        m_regionLabel->setText(label);
    }
}

// Empty without a finished count, in which case CopyTable puts an empty text on the clipboard.
QString InkStatsPanel::TableCsv() const {
    return m_counts ? QString::fromStdString(InkReportCsv(*m_counts, m_settings)) : QString();
}

void InkStatsPanel::CopyTable() const {
    QApplication::clipboard()->setText(TableCsv());
}

// Checks for figures before it opens the file, because opening with Truncate would already have
// emptied an existing report. QFile buffers what is written, so flush is part of the test: a full
// disk may show only there.
bool InkStatsPanel::ExportReport(const QString& path) const {
    if (!m_counts)
        return false;
    QFile file(path);
    const std::string json = InkReportJson(*m_counts, m_settings);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(json.data(), static_cast<qint64>(json.size())) ==
               static_cast<qint64>(json.size()) &&
           file.flush();
}

void InkStatsPanel::ExportWithDialog() {
    const QString path =
        AskReportFileName(this, Text(res::kInkExportTitle), Text(res::kInkExportFilter),
                          QFile::decodeName(m_doc.m_ripPath.c_str()), m_openSettings());
    if (path.isEmpty())
        return;
    if (!ExportReport(path))
        QMessageBox::warning(this, Text(res::kInkExportTitle),
                             Text(res::kInkExportFailed).arg(path));
}

CoverageChart::CoverageChart(QWidget* parent) : QWidget(parent) {}

void CoverageChart::SetCoverage(std::vector<double> coverage) {
    m_coverage = std::move(coverage);
    // The size hint depends on the number of channels, so the layout must ask for it again; update
    // alone would only repaint at the old height.
    updateGeometry();
    update();
}

QSize CoverageChart::sizeHint() const {
    // 14 pixels for each bar plus 2 above and below: four channels need 60.
    return QSize(200, static_cast<int>(m_coverage.size()) * 14 + 4);
}

void CoverageChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int labelWidth = 28;
    // Takes the label on the left and 56 pixels on the right, a gap of 4 and 52 for the
    // percentage, off the width: 200 leaves 116 for the bar. The minimum of 10 keeps the width
    // positive in a very narrow dock.
    const int barSpace = std::max(width() - labelWidth - 56, 10);
    for (size_t c = 0; c < m_coverage.size(); ++c) {
        const int y = 2 + static_cast<int>(c) * 14;
        const auto slot = static_cast<int32_t>(c);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y, labelWidth, 12), Qt::AlignLeft | Qt::AlignVCenter,
                         SlotName(slot));
        // The clamp keeps the bar inside its frame, while the percentage beside it is printed
        // unclamped. At a bar space of 116 a coverage of 0.5 gives 58 pixels; a coverage of 0
        // still draws 1 pixel, so the channel's color shows.
        const int length = static_cast<int>(std::clamp(m_coverage[c], 0.0, 1.0) * barSpace);
        painter.fillRect(QRect(labelWidth, y + 1, std::max(length, 1), 10), ChannelColor(slot));
        painter.setPen(Qt::gray);
        painter.drawRect(QRect(labelWidth, y + 1, barSpace, 10));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(labelWidth + barSpace + 4, y, 52, 12),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(m_coverage[c] * 100.0, 'f', 1) + QStringLiteral(" %"));
    }
}

}  // namespace velmora
