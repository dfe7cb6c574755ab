#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "compare/difference_compose.h"
#include "compare/rip_compare.h"
#include "rip/document_listener.h"
#include "widgets/background_task.h"

class QAction;
class QLabel;
class QMainWindow;
class QToolBar;

namespace velmora {

class CVELMORADoc;
class CVELMORAView;
class DifferencePanel;

// Compare mode of the main window: a second file B shown against the view's file A. While it
// is on, the view draws through one compose of this mode (A, B, the two blinking every
// 0.5 s, or their differences as --diff --image draws them), always with A's channel layout
// and the view's origin and zoom; a toolbar of its own switches between them, the space bar
// flips between A and B, the status bar names both files, and the differences dock lists the
// figures of a comparison run in the background. Opening another file as A, or leaving,
// returns the view to its ordinary picture of A.
class CompareMode : public QObject, public IDocumentListener {
    Q_OBJECT
  public:
    enum class Showing { kA, kB, kBlink, kDifference };

    // `dock` is the differences dock, shown when the mode starts; the toolbar and the status
    // pane go into `frame`, hidden while the mode is off.
    CompareMode(CVELMORAView& view, DifferencePanel& panel, QWidget* dock, QMainWindow& frame);
    ~CompareMode() override;

    // The compare mode's commands (ID_FILE_COMPARE asks for file B).
    void OnCommand(int32_t id);
    // Compares `pathB` with the view's file; false, after the open command's message, when
    // there is no file A or B is refused.
    bool Enter(const std::string& pathB);
    void Leave();
    bool Active() const { return m_docB != nullptr; }

    void Show(Showing showing);
    Showing Shows() const { return m_shows; }
    // What the view shows at this moment: A or B (blinking: the current phase).
    bool ShowsB() const;
    // The difference picture is shown now.
    bool ShowsDifference() const { return Active() && m_shows == Showing::kDifference; }
    const ComparedFile& FileA() const { return m_a; }
    const ComparedFile& FileB() const { return m_b; }
    // The space bar: A and B swap (blinking: the phase flips at once).
    void Flip();
    // Centres the view on `place`.
    void CentreOn(DotPlace place);
    // F3: centres the view on the next differing dot of a visible slot after the current
    // origin, or after the place it last went to while the origin stayed there. The search
    // runs off the GUI thread (a far place in a huge pair reads much); F3 again meanwhile
    // leaves it running, and leaving the mode cancels it.
    void NextDifference();
    bool IsSearching() const { return m_search.IsRunning(); }

    // The checked and enabled state of the mode's actions; `next` is the frame's F3 action.
    void UpdateActions(QAction* next) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* StatusPane() const { return m_status; }
    QAction* Action(int32_t id) const { return m_actions.at(id); }
    BackgroundTask& Comparison() { return m_task; }

    void OnDocumentChanged(DocumentChange change) override;

  Q_SIGNALS:
    // The mode started or ended: the frame's commands change state.
    void ActiveChanged();
    // The view's picture changed between A, B and the differences (a blink's phase too), or
    // the mode ended.
    void PictureChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Compose(const ViewState& state, PixelCanvas& canvas);
    ChannelLayout LayoutOfA() const;
    void UpdateStatus();
    // Starts the search for the first differing dot after `after`, off the GUI thread.
    void SearchAfter(DotPlace after);
    // The toolbar's and the status pane's texts, in the window's language.
    void Retranslate();

    CVELMORAView& m_view;
    CVELMORADoc& m_docA;
    DifferencePanel& m_panel;
    QWidget* m_dock;
    QMainWindow& m_frame;
    ComparedFile m_a;
    ComparedFile m_b;
    // B's document draws B with A's layout, copied before each draw.
    std::unique_ptr<CVELMORADoc> m_docB;
    Showing m_shows = Showing::kA;
    bool m_blinkShowsB = false;
    QTimer m_blinkTimer;
    BackgroundTask m_task;
    std::shared_ptr<CompareResult> m_result;
    BackgroundTask m_search;
    std::shared_ptr<std::optional<DifferencePlace>> m_found;
    QToolBar* m_toolBar;
    QLabel* m_status;
    std::map<int32_t, QAction*> m_actions;
    // Where F3 went last, and the origin it left, so that the next F3 goes on from there.
    std::optional<DotPlace> m_lastPlace;
    ViewState m_lastState;
};

}  // namespace velmora
