#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/lock_state.h"
#include "rip/document_listener.h"

class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace velmora {

namespace res {
struct BarEntry;
struct MenuPopup;
}  // namespace res

class CommandRouter;
class CursorReadout;
class CVELMORADoc;
class ElidingLabel;
class CVELMORAView;
class ViewPane;
class InkStatsPanel;
class CompareMode;
class RecentFileList;

// The main window: menu, toolbar, status bar and accelerators, with one action per command
// shared by all of them. Triggering an action hands its id to the router. The bars of
// res::kMainFrameBars start as the user last left them: each bar's visibility is saved
// whenever it is shown or hidden, the places of the toolbar and docks when the frame closes.
// A dock is one row of that table, whose factory makes what the dock shows: the frame keeps
// nothing of a dock but the bar itself (Bar()). The window's size, place and maximised state
// come back as the last frame left them, its docks fitted to the window they land in.
// The status bar tells the view's zoom and, until another file opens, the damage of the file
// shown.
// The zoom as the status bar and the navigator's caption tell it: "1:16 (6.25%)" below 1,
// "4:1 (400%)" from 1 up.
QString ZoomText(float zoom);

class CMainFrame : public QMainWindow, public IDocumentListener {
    Q_OBJECT
  public:
    CMainFrame(const CommandRouter& router, const RecentFileList& recentFiles,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Makes `view` the frame's client: every dock gets its contents from its row's factory, the
    // readout pane follows the view's pointer, and the compare mode starts on it.
    void SetView(CVELMORAView* view);
    // Null until the view is set.
    CompareMode* Compare() const { return m_compare.get(); }
    // ID_FILE_COMPARE and the compare mode's commands.
    void OnCompareCommand(int32_t id);
    // Null when the frame has no action for `id`.
    QAction* Action(int32_t id) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    // What the message pane shows: the prompt of the command under the pointer, else the
    // idle message.
    QString MessageText() const;
    // Null for any id but the three lock indicators.
    QLabel* Indicator(int32_t id) const;
    // The bar that command `id` shows and hides; null when it is not a bar's command.
    QWidget* Bar(int32_t id) const;
    // Where `lockState` tells a lock's state, its pane shows its text only while the lock is
    // on, refreshed at every key and whenever the window becomes active; null (the platform
    // tells nothing) shows every text always. Starts with PlatformLockState().
    void SetLockState(std::unique_ptr<LockState> lockState);

    // Enabled and checked state of every action and the recent-file entries, in one place.
    void UpdateCommandUI();
    // The framework's caption for a document: "title - VELMORA".
    void OnUpdateFrameTitle(const QString& documentTitle);
    // The caption is still the one OnUpdateFrameTitle gave, not an open RIP file's path.
    bool ShowsDocumentTitle() const;
    // Shows the bar of command `id` (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, a dock's) when it is
    // hidden, and hides it otherwise.
    void OnBarCheck(int32_t id);
    // Copies the readout of the dot under the pointer as text, one line per channel; nothing
    // while the pointer is off the view.
    void OnCopyReadout();
    // The View menu's toggles of the view's scroll bars and rulers; each is remembered.
    void OnViewScrollBars();
    void OnViewRulers();
    // Null before SetView.
    ViewPane* Pane() const { return m_pane; }
    // The status bar's readout pane, left of the zoom and lock panes: what fits of the
    // readout, all of it as the tooltip.
    ElidingLabel* ReadoutPane() const { return m_readoutPane; }
    // The view's zoom as "1:16 (6.25%)" or "4:1 (400%)".
    QLabel* ZoomPane() const { return m_zoomPane; }
    // The damage of the file shown: its data ending early, bytes past its last line and, once
    // the ink count has them, dots set in the line padding; empty for a sound file.
    ElidingLabel* DamagePane() const { return m_damagePane; }
    void OnDocumentChanged(DocumentChange change) override;
    CursorReadout* Readout() const;
    // Shows the ink-load overlay of the ink statistics on the view, or takes it away.
    void OnViewInkOverlay();

  Q_SIGNALS:
    // A local file was dropped on the window (the first, when there were several).
    void FileDropped(const QString& path);
    void Closed();
    // The window speaks another language now, its own texts already changed.
    void LanguageChanged();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ShowDrawProgress(CVELMORAView* view);
    void CreateActions();
    QAction* CreateAction(int32_t id);
    void CreateMenu();
    void AddMenu(QMenu* menu, const res::MenuPopup& popup);
    // Every text of the menus, actions, bars and status bar, in the current language.
    void RetranslateUi();
    // Every bar of the table, named and titled by its row, then as the settings left it.
    void CreateBars();
    // The bar of `entry` in its place in the frame; a dock is empty until SetView.
    QWidget* CreateBar(const res::BarEntry& entry);
    QToolBar* CreateToolBar();
    QStatusBar* CreateStatusBar();
    // Null before SetView.
    InkStatsPanel* InkStats() const;
    void RestoreBars();
    void SaveBarVisibility(const res::BarEntry& bar) const;
    void SaveBarPlaces() const;
    // The docks beside the view take no more than a share of the window's width, so that a
    // layout saved in a wider window leaves the view room in this one.
    void FitDocks();
    void UpdateZoom();
    void ShowDamage(const QStringList& damage);
    void UpdateIndicators();

    const CommandRouter& m_router;
    const RecentFileList& m_recentFiles;
    std::map<int32_t, QAction*> m_actions;
    QString m_documentCaption;  // as OnUpdateFrameTitle last showed it
    std::vector<std::pair<QMenu*, const res::MenuPopup*>> m_menus;  // the menu bar's, in order
    QString m_recentPlaceholderText;
    QToolBar* m_toolBar = nullptr;
    bool m_inkOverlay = false;
    bool m_docksFitted = false;
    QLabel* m_idleMessage = nullptr;
    ElidingLabel* m_readoutPane = nullptr;
    QLabel* m_zoomPane = nullptr;
    ElidingLabel* m_damagePane = nullptr;
    CVELMORADoc* m_doc = nullptr;  // the view's, from SetView
    ViewPane* m_pane = nullptr;
    std::map<int32_t, QLabel*> m_indicators;
    std::map<int32_t, QWidget*> m_bars;  // by the command that shows and hides each
    std::unique_ptr<LockState> m_lockState;
    std::unique_ptr<CompareMode> m_compare;
};

}  // namespace velmora
