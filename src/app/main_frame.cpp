/*
 * Builds the main window from the resource tables and keeps its menus, toolbar, docks and status
 * bar in step with the program's state. The tables are turned into one shared action per command,
 * and triggering an action sends its id to the command router and then refreshes the marks and
 * enabled states through UpdateCommandUI. The constructor makes the docks empty; SetView fills
 * them later, once there is a document and a view, so code that needs the view has to cope with a
 * null pane until then. Texts are set in RetranslateUi alone for menus and commands, which serves
 * both the start and a change of language. Bar places, visibility, window geometry and view aids
 * are written to the program settings and read back at the next start.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "app/command_router.h"
#include "app/dock_factories.h"
#include "app/language.h"
#include "app/program_settings.h"
#include "app/recent_file_list.h"
#include "compare/compare_mode.h"
#include "compare/difference_panel.h"
#include "probe/readout_dock.h"
#include "res/accelerators.h"
#include "res/bars.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/toolbar_images.h"
#include "res/translation.h"
#include "rip/velmora_doc.h"
#include "stats/ink_load_overlay.h"
#include "stats/ink_report.h"
#include "stats/ink_stats.h"
#include "stats/ink_stats_panel.h"
#include "view/velmora_view.h"
#include "view/view_pane.h"
#include "widgets/eliding_label.h"
#include "widgets/window_caption.h"

namespace velmora {
namespace {

// The order here is the left-to-right order of the lock panes. Each id serves three ways: as the
// key in m_indicators, as the id of the pane's text, and as the argument of LockState::IsOn.
constexpr int32_t kIndicators[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The places of every toolbar and dock, as Qt keeps them, by the bars' names.
const QString kBarPlacesKey = QStringLiteral("Bars/Places");
// The window's size, place and maximised state.
const QString kGeometryKey = QStringLiteral("Frame/Geometry");

// The most of the window's width that the docks beside the view take together.
constexpr double kDockShare = 0.4;

// Uses the same table name that CreateBars gives the bar as its object name, so a changed name in
// the table loses both the saved visibility and the saved place.
QString BarVisibleKey(const res::BarEntry& bar) {
    return QStringLiteral("Bars/") + QString::fromUtf8(bar.name) + QStringLiteral("/Visible");
}

// The view's aids, off until the user turns them on, then as last left.
const QString kScrollBarsKey = QStringLiteral("View/ScrollBars");
const QString kRulersKey = QStringLiteral("View/Rulers");

// True for the commands that show or hide a bar. The same id is the bar's key in m_bars and the
// key of its action in m_actions.
bool IsBarCommand(int32_t id) {
    for (const res::BarEntry& bar : res::kMainFrameBars) {
        if (bar.commandId == id)
            return true;
    }
    return false;
}

QString MenuText(const char* text) {
    return res::Translated(res::TextTable::Menus, text);
}

// Entries that are not local files, such as web links, are passed over; the result is empty when
// no local file is among them. Both the drag and the drop handler ask here, so they agree on what
// is welcome.
QString FirstDroppedFile(const QMimeData* mimeData) {
    if (mimeData == nullptr)
        return {};
    for (const QUrl& url : mimeData->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

// The framework's form of a recent-file entry: "&1 path", with any "&" of the path shown.
QString RecentFileMenuText(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QLatin1Char('&') + QString::number(index + 1) + QLatin1Char(' ') + shown;
}

// 1 326 185: thousands apart, as the status bar writes a byte offset.
QString GroupedNumber(int64_t value) {
    return QString::fromStdString(GroupedInteger(value));
}

// What the file's length tells against its header, without reading it.
QStringList LengthDamage(const RipHeader& header, int64_t fileLength) {
    // A negative length means it is not known, so nothing is reported. With a complete length of
    // 1000 bytes, a file of 900 is reported as short with its own length, 900, while a file of
    // 1100 is reported with the surplus, 100.
    const int64_t complete = CompleteLength(header);
    if (fileLength < 0)
        return {};
    if (fileLength < complete)
        return {res::FindString(res::IDS_FILE_SHORT).arg(GroupedNumber(fileLength))};
    if (fileLength > complete)
        return {res::FindString(res::IDS_FILE_TRAILING_BYTES)
                    .arg(GroupedNumber(fileLength - complete))};
    return {};
}

}  // namespace

// Below 1 the ratio is written the other way round and rounded to a whole number: 0.25 gives "1:4
// (25%)", and 2 gives "2:1 (200%)". The percentage is not rounded to a whole number, so it still
// tells apart zooms that share a ratio.
QString ZoomText(float zoom) {
    const double percent = static_cast<double>(zoom) * 100.0;
    const QString ratio = zoom < 1.0f ? QStringLiteral("1:%1").arg(std::round(1.0 / zoom))
                                      : QStringLiteral("%1:1").arg(static_cast<double>(zoom));
    return ratio + QStringLiteral(" (") + QString::number(percent, 'g', 8) + QStringLiteral("%)");
}

// The order of the calls matters. The menus and the toolbar look their actions up with at(), which
// throws for a missing one, so the actions come first; RetranslateUi then needs the actions,
// menus, bars and status panes to exist. Both references are kept, so the router and the
// recent-file list must outlive the window.
CMainFrame::CMainFrame(const CommandRouter& router, const RecentFileList& recentFiles,
                       QWidget* parent)
    : QMainWindow(parent), m_router(router), m_recentFiles(recentFiles) {
    setAcceptDrops(true);
    CreateActions();
    CreateMenu();
    CreateBars();
    RetranslateUi();
    // The default size for a first start, cut down to fit a small screen. With nothing saved,
    // restoreGeometry gets an empty array, changes nothing and leaves this size in force.
    resize(QSize(960, 720).boundedTo(screen()->availableSize()));
    restoreGeometry(OpenProgramSettings().value(kGeometryKey).toByteArray());
    UpdateCommandUI();
    // Keys go to whichever widget has the focus, so they are watched application-wide.
    qApp->installEventFilter(this);
    // A null lock state is allowed here; the panes then simply show their texts.
    SetLockState(PlatformLockState());
}

// The document must stop calling this frame before the frame's members go.
CMainFrame::~CMainFrame() {
    if (m_doc)
        m_doc->RemoveListener(*this);
    // The comparison was built on the view, its dock and this frame, so it goes now, while they
    // still exist; child widgets are destroyed only later, in the base class destructor.
    m_compare.reset();
    // The bars are destroyed after this frame's part of the object: they must not reach it.
    for (const auto& [id, bar] : m_bars)
        bar->removeEventFilter(this);
}

// Completes the window once the view exists. Must run after the constructor, which made the empty
// docks that are filled here.
void CMainFrame::SetView(CVELMORAView* view) {
    // The main window takes ownership of its central widget, so the pane is not deleted by hand.
    m_pane = new ViewPane(*view);
    setCentralWidget(m_pane);
    const QSettings settings = OpenProgramSettings();
    m_pane->SetScrollBarsShown(settings.value(kScrollBarsKey, false).toBool());
    m_pane->SetRulersShown(settings.value(kRulersKey, false).toBool());
    CursorReadout* readout = &ViewReadout(*view);
    connect(readout, &CursorReadout::Changed, m_readoutPane,
            [this, readout]() { m_readoutPane->SetFullText(readout->Summary()); });
    connect(view, &CVELMORAView::StateChanged, this, &CMainFrame::UpdateZoom);
    m_doc = &view->GetDocument();
    m_doc->AddListener(*this);
    // This loop has to come before the code below it, which finds the ink statistics panel and the
    // difference panel by searching inside their docks.
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        if (entry.factory == nullptr)
            continue;
        // The cast relies on the table: CreateBar makes a QDockWidget for all entries but the
        // toolbar and the status bar, so those two must have no factory.
        auto* dock = static_cast<QDockWidget*>(Bar(entry.commandId));
        dock->setWidget(entry.factory(*view, dock));
    }
    // The overlay draws from the dock's latest count.
    connect(InkStats(), &InkStatsPanel::CountFinished, view, [this, view]() {
        if (m_inkOverlay)
            view->Redraw();
    });
    // Padding dots are known only to a count of every line, which the dock makes anyway.
    connect(InkStats(), &InkStatsPanel::CountFinished, this, [this]() {
        // No count, or one that was cancelled, leaves the damage pane as it is, since dots from
        // part of the file would give a wrong total.
        const std::optional<InkCounts>& counts = InkStats()->WholeFileCounts();
        if (!counts || counts->cancelled)
            return;
        // ShowDamage replaces the whole text, so the length messages are made again and the
        // padding message is added to them. Padding dots of 3, 0, 4 and 0 in four channels are
        // reported as one total of 7.
        QStringList damage = LengthDamage(m_doc->m_header, counts->fileLength);
        int64_t paddingDots = 0;
        for (const ChannelCount& channel : counts->channels)
            paddingDots += channel.paddingDots;
        if (paddingDots > 0)
            damage.append(
                res::FindString(res::IDS_FILE_PADDING_DOTS).arg(GroupedNumber(paddingDots)));
        ShowDamage(damage);
    });
    ShowDrawProgress(view);
    // Both the dock and the panel inside it are used without a null check, so the table must hold
    // this entry with a factory that makes a DifferencePanel.
    QWidget* differences = Bar(ID_VIEW_DIFFERENCES);
    m_compare = std::make_unique<CompareMode>(*view, *differences->findChild<DifferencePanel*>(),
                                              differences, *this);
    connect(m_compare.get(), &CompareMode::ActiveChanged, this, &CMainFrame::UpdateCommandUI);
    // No comparison runs at start, so its dock has nothing to show.
    differences->hide();
    UpdateZoom();
    FollowComparePicture(*m_compare, *view);
    UpdateCommandUI();
}

// Only the opening of a file matters here. The file is opened again just to learn its length; if
// that fails, the list is empty and any message about the previous file is cleared.
void CMainFrame::OnDocumentChanged(DocumentChange change) {
    if (change != DocumentChange::FileOpened)
        return;
    const auto file = m_doc->m_fileSystem.OpenRead(m_doc->m_ripPath);
    ShowDamage(file ? LengthDamage(m_doc->m_header, file->Length()) : QStringList());
}

// Takes the complete list of messages, not an addition to it. An empty list hides the pane, so an
// undamaged file takes no room in the status bar.
void CMainFrame::ShowDamage(const QStringList& damage) {
    m_damagePane->SetFullText(damage.join(QStringLiteral("  ")));
    m_damagePane->setVisible(!damage.isEmpty());
}

// Does nothing before SetView, although RetranslateUi already calls it from the constructor.
void CMainFrame::UpdateZoom() {
    if (m_pane == nullptr)
        return;
    const QString zoom = ZoomText(m_pane->View().State().m_zoom);
    m_zoomPane->setText(zoom);
    // The title is built anew from the table's text each time; adding to the present title would
    // pile up one zoom after another.
    QWidget* overview = Bar(ID_VIEW_OVERVIEW);
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        if (entry.commandId == ID_VIEW_OVERVIEW)
            overview->setWindowTitle(res::Translated(res::TextTable::Bars, entry.title) +
                                     QStringLiteral("  ") + zoom);
    }
}

// Narrows the docks when they leave the view too little room. In a window 1000 wide with a view of
// 200, the room beside the view is 800 and the most allowed is 400, so the scale is 0.5 and docks
// of 500 and 300 become 250 and 150. Widths must be those of a finished layout, which is why
// showEvent activates the layout first.
void CMainFrame::FitDocks() {
    const QWidget* central = centralWidget();
    if (central == nullptr)
        return;
    const int room = width() - central->width();
    const int most = static_cast<int>(width() * kDockShare);
    if (room <= most)
        return;
    // Each dock beside the view gives up the same share of its width, so docks side by side
    // keep their proportions.
    const double scale = static_cast<double>(most) / room;
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        // Hidden and floating docks take no width from the view, and docks above or below it take
        // height instead.
        if (dock->isHidden() || dock->isFloating() ||
            (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea))
            continue;
        docks.append(dock);
        // resizeDocks accepts only sizes above zero, hence the lower bound of 1.
        widths.append(std::max(1, static_cast<int>(dock->width() * scale)));
    }
    resizeDocks(docks, widths, Qt::Horizontal);
}

// Null until SetView has set the pane; callers check for it.
CursorReadout* CMainFrame::Readout() const {
    return m_pane ? &ViewReadout(m_pane->View()) : nullptr;
}

// Looks the panel up by type inside its dock, so it finds nothing until SetView has filled the
// dock.
InkStatsPanel* CMainFrame::InkStats() const {
    return Bar(ID_VIEW_INK_STATS)->findChild<InkStatsPanel*>();
}

// Flips the state, then saves what the pane reports, so the setting and the check mark come from
// the same source. The rulers are handled the same way.
void CMainFrame::OnViewScrollBars() {
    if (!m_pane)
        return;
    m_pane->SetScrollBarsShown(!m_pane->ScrollBarsShown());
    OpenProgramSettings().setValue(kScrollBarsKey, m_pane->ScrollBarsShown());
    UpdateCommandUI();
}

void CMainFrame::OnViewRulers() {
    if (!m_pane)
        return;
    m_pane->SetRulersShown(!m_pane->RulersShown());
    OpenProgramSettings().setValue(kRulersKey, m_pane->RulersShown());
    UpdateCommandUI();
}

// Without a current reading the clipboard keeps what it had.
void CMainFrame::OnCopyReadout() {
    const CursorReadout* readout = Readout();
    if (readout && readout->Current())
        QApplication::clipboard()->setText(readout->Text());
}

void CMainFrame::OnViewInkOverlay() {
    if (m_pane == nullptr)
        return;
    CVELMORAView& view = m_pane->View();
    m_inkOverlay = !m_inkOverlay;
    if (!m_inkOverlay) {
        // An empty function takes the overlay off the view.
        view.SetCanvasOverlay({});
        return;
    }
    const InkStatsPanel* panel = InkStats();
    // The counts are fetched from the panel at each drawing, not copied here, so a later count
    // shows up with the redraw that CountFinished asks for. Until there is a count, nothing is
    // tinted.
    view.SetCanvasOverlay([panel](const ViewState& state, PixelCanvas& canvas) {
        if (const std::optional<InkCounts>& counts = panel->WholeFileCounts())
            TintInkLoad(canvas, state, counts->hotWindows, counts->tacLimitPercent);
    });
}

// A thin bar before the lock panes, shown while a draw is busy.
void CMainFrame::ShowDrawProgress(CVELMORAView* view) {
    // The progress bar works in whole numbers, so the fraction done is scaled: 0.25 becomes 250 of
    // 1000.
    constexpr int kSteps = 1000;
    auto* progress = new QProgressBar;
    progress->setRange(0, kSteps);
    progress->setTextVisible(false);
    progress->setFixedSize(120, 8);
    progress->hide();
    statusBar()->addWidget(progress);
    connect(view, &CVELMORAView::DrawBusyChanged, progress, &QWidget::setVisible);
    connect(view, &CVELMORAView::DrawProgressChanged, progress,
            [progress](double done) { progress->setValue(static_cast<int>(done * kSteps)); });
}

// Before SetView there is no comparison object, and the command is dropped.
void CMainFrame::OnCompareCommand(int32_t id) {
    if (m_compare)
        m_compare->OnCommand(id);
}

// Gives null for an unknown id, and CreateAction relies on that to see whether an action exists.
// Code that takes the action for granted uses m_actions.at() instead, which throws.
QAction* CMainFrame::Action(int32_t id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QLabel* CMainFrame::Indicator(int32_t id) const {
    const auto found = m_indicators.find(id);
    return found == m_indicators.end() ? nullptr : found->second;
}

QWidget* CMainFrame::Bar(int32_t id) const {
    const auto found = m_bars.find(id);
    return found == m_bars.end() ? nullptr : found->second;
}

// Takes ownership and refreshes the panes at once, so a replaced source shows without waiting for
// a key.
void CMainFrame::SetLockState(std::unique_ptr<LockState> lockState) {
    m_lockState = std::move(lockState);
    UpdateIndicators();
}

void CMainFrame::RetranslateUi() {
    for (const auto& [id, action] : m_actions) {
        action->setStatusTip(res::CommandPrompt(id));
        action->setToolTip(res::CommandTip(id));
    }
    for (const auto& [menu, popup] : m_menus) {
        menu->setTitle(MenuText(popup->text));
        for (const res::MenuItem& item : popup->items) {
            // Submenus get their titles through their own entry in m_menus, and separators have no
            // action, so both are skipped here.
            if (item.popup == nullptr && item.id != ID_SEPARATOR)
                m_actions.at(item.id)->setText(MenuText(item.text));
        }
    }
    // Must be read between the loop above, which has just put the table's text back on this
    // action, and UpdateCommandUI below, which may overwrite it with a file name.
    m_recentPlaceholderText = m_actions.at(ID_FILE_MRU_FILE1)->text();
    for (const res::BarEntry& entry : res::kMainFrameBars)
        m_bars.at(entry.commandId)
            ->setWindowTitle(res::Translated(res::TextTable::Bars, entry.title));
    m_idleMessage->setText(res::FindString(AFX_IDS_IDLEMESSAGE));
    // The loop above has reset the overview dock's title to the bare text; this puts the zoom
    // back.
    UpdateZoom();
    for (const auto& [id, indicator] : m_indicators) {
        // A pane keeps the width of its text while the text is hidden.
        indicator->setText(res::FindString(id));
        indicator->setMinimumSize(0, 0);
        indicator->setMinimumSize(indicator->sizeHint());
    }
    // The panes were measured with their full texts, so those whose lock is off can be blanked
    // only now. UpdateCommandUI then puts the file names back over the recent-file texts.
    UpdateIndicators();
    UpdateCommandUI();
}

// The frame's own texts are renewed before LanguageChanged goes out, so its receivers find the
// window already in the new language.
void CMainFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        RetranslateUi();
        Q_EMIT LanguageChanged();
    }
    QMainWindow::changeEvent(event);
}

void CMainFrame::UpdateIndicators() {
    for (const auto& [id, indicator] : m_indicators) {
        // A state that cannot be told counts as on: the pane shows its text for "on" and for
        // "unknown", and is blank only when the lock is known to be off.
        const std::optional<bool> on = m_lockState ? m_lockState->IsOn(id) : std::nullopt;
        indicator->setText(on.value_or(true) ? res::FindString(id) : QString());
    }
}

// The docks are fitted on the first showing only, so widths the user sets later are left alone
// when the window is hidden and shown again.
void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_docksFitted)
        return;
    m_docksFitted = true;
    // The saved layout takes effect with the first layout of the shown window.
    layout()->activate();
    FitDocks();
}

// A lock key pressed while another program had the keyboard sends no key event here, so the panes
// catch up when the window becomes active.
bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        UpdateIndicators();
    return QMainWindow::event(event);
}

// What the status bar reads at the moment: a temporary prompt if there is one, otherwise the idle
// text.
QString CMainFrame::MessageText() const {
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? m_idleMessage->text() : prompt;
}

// Every command of the menu, the toolbar and the accelerator table gets one action, and the
// recent-file list one per entry it can hold.
void CMainFrame::CreateActions() {
    // Goes one submenu deep. AddMenu follows submenus to any depth and looks each command up with
    // at(), so commands nested deeper would need their actions made here too.
    for (const res::MenuPopup& popup : res::MainMenu()) {
        for (const res::MenuItem& item : popup.items) {
            if (item.popup != nullptr) {
                for (const res::MenuItem& subItem : item.popup->items)
                    CreateAction(subItem.id);
            } else if (item.id != ID_SEPARATOR) {
                CreateAction(item.id);
            }
        }
    }
    // Starts at 1 because the menu table itself holds the first entry. The ids run on from
    // ID_FILE_MRU_FILE1, so a list of 4 adds the ids at +1, +2 and +3, which must be free for this
    // use.
    for (int index = 1; index < m_recentFiles.Size(); ++index) {
        CreateAction(ID_FILE_MRU_FILE1 + index);
    }
    for (int32_t id : res::MainToolbarButtons()) {
        if (id != ID_SEPARATOR)
            CreateAction(id);
    }
    for (const res::Accelerator& accelerator : res::MainAccelerators()) {
        QAction* action = CreateAction(accelerator.id);
        // Added to the shortcuts already there, since setShortcuts replaces the list and a command
        // with two lines in the accelerator table would keep just the last.
        QList<QKeySequence> shortcuts = action->shortcuts();
        shortcuts.append(QKeySequence(QString::fromUtf8(accelerator.keys)));
        action->setShortcuts(shortcuts);
    }
    for (const auto& [id, action] : m_actions) {
        // Actions outside the menu bar and the toolbar need a place in the window for their
        // shortcuts to work.
        addAction(action);
    }
}

// The action of `id`, made on first use with the command's picture; RetranslateUi gives it
// its texts.
QAction* CMainFrame::CreateAction(int32_t id) {
    // A command found in both the menu and the toolbar shares one action, so its enabled state and
    // check mark cannot differ between the two.
    if (QAction* existing = Action(id))
        return existing;
    auto* action = new QAction(this);
    const QImage image = res::DrawToolbarImage(id);
    if (!image.isNull()) {
        action->setIcon(QIcon(QPixmap::fromImage(image)));
        action->setIconVisibleInMenu(false);  // the pictures belong to the toolbar only
    }
    if (IsBarCommand(id) || id == ID_VIEW_SCROLLBARS || id == ID_VIEW_RULERS ||
        id == ID_VIEW_DOTS || id == ID_VIEW_TONE || id == ID_VIEW_INK_OVERLAY ||
        id == ID_VIEW_LANGUAGE_ZH || id == ID_VIEW_LANGUAGE_EN)
        action->setCheckable(true);
    // Qt flips the mark of a checkable action by itself when it is triggered. The UpdateCommandUI
    // after the routing sets it from the real state again, so choosing the language already in use
    // leaves it checked.
    connect(action, &QAction::triggered, this, [this, id]() {
        m_router.Route(id);
        UpdateCommandUI();
    });
    m_actions.emplace(id, action);
    return action;
}

void CMainFrame::CreateMenu() {
    for (const res::MenuPopup& popup : res::MainMenu())
        AddMenu(menuBar()->addMenu(QString()), popup);
}

// Keeps a pointer to the popup for later translation, so the menu table must live as long as the
// window. Titles stay empty until RetranslateUi.
void CMainFrame::AddMenu(QMenu* menu, const res::MenuPopup& popup) {
    m_menus.emplace_back(menu, &popup);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    for (const res::MenuItem& item : popup.items) {
        if (item.popup != nullptr) {
            AddMenu(menu->addMenu(QString()), *item.popup);
            continue;
        }
        if (item.id == ID_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(m_actions.at(item.id));
        // The table has one recent-file item; the other entries are placed right after it, and
        // UpdateCommandUI hides those not in use.
        if (item.id == ID_FILE_MRU_FILE1) {
            for (int index = 1; index < m_recentFiles.Size(); ++index)
                menu->addAction(m_actions.at(ID_FILE_MRU_FILE1 + index));
        }
    }
}

void CMainFrame::CreateBars() {
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        QWidget* bar = CreateBar(entry);
        // saveState and restoreState recognise toolbars and docks by object name, so it must be
        // set before RestoreBars and be unique.
        bar->setObjectName(QString::fromUtf8(entry.name));
        // Shown or hidden by any means (the View menu, the bars' context menu, a dock's close
        // button), the check mark and the saved visibility follow.
        bar->installEventFilter(this);
        m_bars.emplace(entry.commandId, bar);
    }
    // Waits until the loop is done, because the saved state covers all the bars and RestoreBars
    // looks each one up with at().
    RestoreBars();
}

QWidget* CMainFrame::CreateBar(const res::BarEntry& entry) {
    if (entry.commandId == ID_VIEW_TOOLBAR)
        return CreateToolBar();
    if (entry.commandId == ID_VIEW_STATUS_BAR)
        return CreateStatusBar();
    // The frame exists before its document and view, so a dock is filled in SetView; it is
    // shown on demand, so the first window stays as it always was.
    auto* dock = new QDockWidget(this);
    dock->setAllowedAreas(entry.dockAreas);
    // The right side is only the starting place; a saved layout moves the dock in RestoreBars.
    addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();
    return dock;
}

QToolBar* CMainFrame::CreateToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(res::kToolbarImageWidth, res::kToolbarImageHeight));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int32_t id : res::MainToolbarButtons()) {
        if (id == ID_SEPARATOR) {
            m_toolBar->addSeparator();
        } else {
            m_toolBar->addAction(m_actions.at(id));
        }
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    return m_toolBar;
}

// The idle text is an ordinary widget, which the status bar covers while it shows a prompt; the
// panes are permanent widgets and stay visible beside the prompt.
QStatusBar* CMainFrame::CreateStatusBar() {
    m_idleMessage = new QLabel;
    statusBar()->addWidget(m_idleMessage, 1);
    auto sunken = [](QLabel* pane, const char* name) {
        pane->setObjectName(QString::fromUtf8(name));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        return pane;
    };
    m_damagePane = new ElidingLabel;
    sunken(m_damagePane, "damagePane")->hide();
    statusBar()->addPermanentWidget(m_damagePane);
    m_readoutPane = new ElidingLabel;
    statusBar()->addPermanentWidget(sunken(m_readoutPane, "readoutPane"));
    m_zoomPane = new QLabel;
    statusBar()->addPermanentWidget(sunken(m_zoomPane, "zoomPane"));
    for (int32_t id : kIndicators) {
        auto* indicator = new QLabel;
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(indicator);
        m_indicators.emplace(id, indicator);
    }
    return statusBar();
}

// A bar never saved keeps the place and visibility it was made with.
void CMainFrame::RestoreBars() {
    const QSettings settings = OpenProgramSettings();
    // The places come first because restoreState also sets visibility; the separately saved flags
    // then have the last word.
    restoreState(settings.value(kBarPlacesKey).toByteArray());
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        const QVariant visible = settings.value(BarVisibleKey(entry));
        QWidget* bar = m_bars.at(entry.commandId);
        // The two values are opposites in meaning, so equal means they disagree: a bar that is
        // hidden (true) but was saved as visible (true) has to be shown. A bar already in the
        // right state is not touched.
        if (visible.isValid() && bar->isHidden() == visible.toBool())
            bar->setVisible(visible.toBool());
    }
}

// isHidden tells whether the bar itself was hidden. isVisible would also be false whenever the
// window is not on the screen, and would save the bars as turned off.
void CMainFrame::SaveBarVisibility(const res::BarEntry& entry) const {
    OpenProgramSettings().setValue(BarVisibleKey(entry), !m_bars.at(entry.commandId)->isHidden());
}

void CMainFrame::SaveBarPlaces() const {
    OpenProgramSettings().setValue(kBarPlacesKey, saveState());
}

// Only flips the bar; the show or hide event then reaches eventFilter, which saves the visibility
// and updates the check mark.
void CMainFrame::OnBarCheck(int32_t id) {
    if (QWidget* bar = Bar(id))
        bar->setVisible(bar->isHidden());
}

// Watches the whole application for keys and the bars for being shown or hidden. The ToParent
// events come when a bar itself is shown or hidden, not when its window is, so closing the window
// does not save its bars as hidden.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (m_lockState && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        UpdateIndicators();
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        for (const res::BarEntry& entry : res::kMainFrameBars) {
            if (Bar(entry.commandId) == watched) {
                SaveBarVisibility(entry);
                UpdateCommandUI();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Brings the actions in line with the present state. The router's answer is applied to all of them
// first, and the recent-file entries are corrected at the end, so that loop must stay after the
// first.
void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions)
        action->setEnabled(m_router.HasHandler(id));
    for (const auto& [id, bar] : m_bars)
        m_actions.at(id)->setChecked(!bar->isHidden());
    m_actions.at(ID_VIEW_SCROLLBARS)->setChecked(m_pane && m_pane->ScrollBarsShown());
    m_actions.at(ID_VIEW_RULERS)->setChecked(m_pane && m_pane->RulersShown());
    if (m_pane) {
        const ViewMode mode = m_pane->View().Mode();
        m_actions.at(ID_VIEW_DOTS)->setChecked(mode == ViewMode::Dots);
        m_actions.at(ID_VIEW_TONE)->setChecked(mode == ViewMode::Tone);
    }
    m_actions.at(ID_VIEW_INK_OVERLAY)->setChecked(m_inkOverlay);
    const Language language = CurrentLanguage();
    m_actions.at(ID_VIEW_LANGUAGE_ZH)->setChecked(language == Language::Chinese);
    m_actions.at(ID_VIEW_LANGUAGE_EN)->setChecked(language == Language::English);
    if (m_compare)
        m_compare->UpdateActions(Action(ID_COMPARE_NEXT));
    const QStringList entries = m_recentFiles.Entries();
    for (int index = 0; index < m_recentFiles.Size(); ++index) {
        QAction* action = m_actions.at(ID_FILE_MRU_FILE1 + index);
        // An empty list still shows one entry: the first, greyed out, with the menu table's own
        // text.
        if (entries.isEmpty() && index == 0) {
            action->setText(m_recentPlaceholderText);
            action->setEnabled(false);
            action->setVisible(true);
            continue;
        }
        // With 2 files in a list that holds 4, the first two entries are shown with their paths
        // and the last two are hidden.
        const bool used = index < entries.size();
        action->setVisible(used);
        action->setEnabled(used);
        if (used)
            action->setText(RecentFileMenuText(index, entries[index]));
    }
}

void CMainFrame::OnUpdateFrameTitle(const QString& documentTitle) {
    SetShownCaption(this,
                    documentTitle + QStringLiteral(" - ") + res::FindString(AFX_IDS_APP_TITLE));
    // Read back from the window, so ShowsDocumentTitle compares the title with exactly what was
    // set here and turns false once something else changes it.
    m_documentCaption = windowTitle();
}

bool CMainFrame::ShowsDocumentTitle() const {
    return windowTitle() == m_documentCaption;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstDroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Only the first local file is passed on; further files of the same drop are ignored.
void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = FirstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    Q_EMIT FileDropped(path);
}

// The layout is saved while the window is still up. Closed goes out last, because main.cpp ties it
// to quitting the application.
void CMainFrame::closeEvent(QCloseEvent* event) {
    OpenProgramSettings().setValue(kGeometryKey, saveGeometry());
    SaveBarPlaces();
    QMainWindow::closeEvent(event);
    Q_EMIT Closed();
}

}  // namespace velmora
