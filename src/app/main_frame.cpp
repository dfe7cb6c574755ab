#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "app/command_router.h"
#include "app/recent_file_list.h"
#include "res/accelerators.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/toolbar_images.h"
#include "view/velmora_view.h"
#include "widgets/window_caption.h"

namespace velmora {
namespace {

constexpr int32_t kIndicators[] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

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

}  // namespace

CMainFrame::CMainFrame(const CommandRouter& router, const RecentFileList& recentFiles,
                       QWidget* parent)
    : QMainWindow(parent), m_router(router), m_recentFiles(recentFiles) {
    setAcceptDrops(true);
    CreateActions();
    CreateMenu();
    CreateToolBar();
    CreateStatusBar();
    resize(QSize(960, 720).boundedTo(screen()->availableSize()));
    UpdateCommandUI();
    // Keys go to whichever widget has the focus, so they are watched application-wide.
    qApp->installEventFilter(this);
    SetLockState(PlatformLockState());
}

void CMainFrame::SetView(CVELMORAView* view) {
    setCentralWidget(view);
}

QAction* CMainFrame::Action(int32_t id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QLabel* CMainFrame::Indicator(int32_t id) const {
    const auto found = m_indicators.find(id);
    return found == m_indicators.end() ? nullptr : found->second;
}

void CMainFrame::SetLockState(std::unique_ptr<LockState> lockState) {
    m_lockState = std::move(lockState);
    UpdateIndicators();
}

void CMainFrame::UpdateIndicators() {
    for (const auto& [id, indicator] : m_indicators) {
        const std::optional<bool> on = m_lockState ? m_lockState->IsOn(id) : std::nullopt;
        indicator->setText(on.value_or(true) ? res::FindString(id) : QString());
    }
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        UpdateIndicators();
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (m_lockState && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        UpdateIndicators();
    return QMainWindow::eventFilter(watched, event);
}

QString CMainFrame::MessageText() const {
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? m_idleMessage->text() : prompt;
}

// Every command of the menu, the toolbar and the accelerator table gets one action, and the
// recent-file list one per entry it can hold.
void CMainFrame::CreateActions() {
    for (const res::MenuPopup& popup : res::MainMenu()) {
        for (const res::MenuItem& item : popup.items) {
            if (item.id != ID_SEPARATOR)
                CreateAction(item.id, QString::fromUtf8(item.text));
        }
    }
    m_recentPlaceholderText = m_actions.at(ID_FILE_MRU_FILE1)->text();
    for (int index = 1; index < m_recentFiles.Size(); ++index) {
        CreateAction(ID_FILE_MRU_FILE1 + index, QString());
    }
    for (int32_t id : res::MainToolbarButtons()) {
        if (id != ID_SEPARATOR)
            CreateAction(id, QString());
    }
    for (const res::Accelerator& accelerator : res::MainAccelerators()) {
        QAction* action = CreateAction(accelerator.id, QString());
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

// The action of `id`, made on first use with the command's texts and picture.
QAction* CMainFrame::CreateAction(int32_t id, const QString& menuText) {
    if (QAction* existing = Action(id))
        return existing;
    auto* action = new QAction(menuText, this);
    action->setStatusTip(res::CommandPrompt(id));
    action->setToolTip(res::CommandTip(id));
    const QImage image = res::DrawToolbarImage(id);
    if (!image.isNull()) {
        action->setIcon(QIcon(QPixmap::fromImage(image)));
        action->setIconVisibleInMenu(false);  // the pictures belong to the toolbar only
    }
    if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR)
        action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, id]() {
        m_router.Route(id);
        UpdateCommandUI();
    });
    m_actions.emplace(id, action);
    return action;
}

void CMainFrame::CreateMenu() {
    for (const res::MenuPopup& popup : res::MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.text));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        for (const res::MenuItem& item : popup.items) {
            if (item.id == ID_SEPARATOR) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(m_actions.at(item.id));
            if (item.id == ID_FILE_MRU_FILE1) {
                for (int index = 1; index < m_recentFiles.Size(); ++index) {
                    menu->addAction(m_actions.at(ID_FILE_MRU_FILE1 + index));
                }
            }
        }
    }
}

void CMainFrame::CreateToolBar() {
    m_toolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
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
    connect(m_toolBar, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
}

void CMainFrame::CreateStatusBar() {
    m_idleMessage = new QLabel(res::FindString(AFX_IDS_IDLEMESSAGE));
    statusBar()->addWidget(m_idleMessage, 1);
    for (int32_t id : kIndicators) {
        auto* indicator = new QLabel(res::FindString(id));
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // A pane keeps its width while its text is hidden.
        indicator->setMinimumSize(indicator->sizeHint());
        statusBar()->addPermanentWidget(indicator);
        m_indicators.emplace(id, indicator);
    }
}

QWidget* CMainFrame::BarOf(int32_t id) const {
    if (id == ID_VIEW_TOOLBAR)
        return m_toolBar;
    if (id == ID_VIEW_STATUS_BAR)
        return statusBar();
    return nullptr;
}

void CMainFrame::OnBarCheck(int32_t id) {
    if (QWidget* bar = BarOf(id))
        bar->setVisible(bar->isHidden());
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_actions)
        action->setEnabled(m_router.HasHandler(id));
    for (int32_t id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        m_actions.at(id)->setChecked(!BarOf(id)->isHidden());
    }
    const QStringList entries = m_recentFiles.Entries();
    for (int index = 0; index < m_recentFiles.Size(); ++index) {
        QAction* action = m_actions.at(ID_FILE_MRU_FILE1 + index);
        if (entries.isEmpty() && index == 0) {
            action->setText(m_recentPlaceholderText);
            action->setEnabled(false);
            action->setVisible(true);
            continue;
        }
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
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstDroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = FirstDroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    activateWindow();
    Q_EMIT FileDropped(path);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    Q_EMIT Closed();
}

}  // namespace velmora
