/*
 * Switches the view between file A, file B, a blink of the two and their differences by handing it
 * a compose callback. Whether the mode is on rests on one thing, the existence of B's document:
 * Enter creates it once both files are accepted, and Leave drops it. Commands, the space bar and
 * the blink timer change the chosen picture or the blink phase, then refresh the status text, emit
 * PictureChanged and ask for a redraw. The full comparison and the search for the next place run
 * as two background tasks, each writing into a shared result that its Finished handler reads.
 */
#include "compare/compare_mode.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "compare/difference_panel.h"
#include "res/resource.h"
#include "res/strings.h"
#include "rip/velmora_doc.h"
#include "view/velmora_view.h"

namespace velmora {
namespace {

constexpr int kBlinkIntervalMs = 500;
// Places listed in the dock per slot.
constexpr int32_t kListedPlaces = 50;

// In toolbar order. The constructor treats ID_COMPARE_NEXT and ID_COMPARE_LEAVE as plain buttons
// and the rest as one exclusive choice.
constexpr int32_t kToolbarCommands[] = {ID_COMPARE_SHOW_A,     ID_COMPARE_SHOW_B, ID_COMPARE_BLINK,
                                        ID_COMPARE_DIFFERENCE, ID_COMPARE_NEXT,   ID_COMPARE_LEAVE};

QString FileName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

}  // namespace

CompareMode::CompareMode(CVELMORAView& view, DifferencePanel& panel, QWidget* dock,
                         QMainWindow& frame)
    : QObject(&frame),
      m_view(view),
      m_docA(view.GetDocument()),
      m_panel(panel),
      m_dock(dock),
      m_frame(frame),
      m_toolBar(new QToolBar(&frame)),
      m_status(new QLabel(&frame)) {
    m_toolBar->setObjectName(QStringLiteral("CompareToolBar"));
    // An action group is exclusive by default, so checking one of the four pictures unchecks the
    // others.
    auto* showing = new QActionGroup(m_toolBar);
    for (int32_t id : kToolbarCommands) {
        if (id == ID_COMPARE_NEXT)
            m_toolBar->addSeparator();
        auto* action = m_toolBar->addAction(QString());
        if (id != ID_COMPARE_NEXT && id != ID_COMPARE_LEAVE) {
            action->setCheckable(true);
            showing->addAction(action);
        }
        // Bound to triggered, which setChecked does not emit, so Show can check a button without
        // coming back through OnCommand.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.emplace(id, action);
    }
    // The actions were made with empty texts and get them here, which needs m_actions to be filled
    // already.
    Retranslate();
    // The toolbar, a child of the frame, is told when the window's language changes.
    m_toolBar->installEventFilter(this);
    frame.addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolBar->hide();
    frame.statusBar()->addWidget(m_status);
    m_status->hide();

    m_blinkTimer.setInterval(kBlinkIntervalMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkShowsB = !m_blinkShowsB;
        UpdateStatus();
        Q_EMIT PictureChanged();
        m_view.Redraw();
    });
    connect(&m_task, &BackgroundTask::ProgressChanged, &m_panel, &DifferencePanel::SetProgress);
    // A cancelled run may have left the result incomplete, so it is read only when the task ran to
    // its end.
    connect(&m_task, &BackgroundTask::Finished, this, [this](bool cancelled) {
        if (cancelled) {
            m_panel.ShowCancelled();
        } else {
            m_panel.ShowResult(*m_result);
        }
    });
    connect(&m_panel, &DifferencePanel::CancelRequested, &m_task, &BackgroundTask::Cancel);
    connect(&m_search, &BackgroundTask::Finished, this, [this](bool cancelled) {
        if (cancelled) {
            m_frame.statusBar()->clearMessage();
        } else if (*m_found) {
            m_frame.statusBar()->clearMessage();
            CentreOn((*m_found)->place);
        } else {
            m_frame.statusBar()->clearMessage();
            // Asked once the search has wound up, so that a Yes can start the next one.
            QTimer::singleShot(0, this, [this] {
                const QString question = res::FindString(res::IDS_DIFF_NO_NEXT) +
                                         QLatin1Char('\n') + res::FindString(res::IDS_DIFF_RESTART);
                if (Active() && m_docA.m_ui.AskYesNo(question.toStdString()))
                    SearchAfter(DotPlace{-1, 0});
            });
        }
    });
    connect(&m_panel, &DifferencePanel::PlaceChosen, this, [this](int32_t, int32_t x, int32_t y) {
        CentreOn(DotPlace{x, y});
    });
    m_docA.AddListener(*this);
    m_view.installEventFilter(this);
}

// The view and A's document are held by reference and outlive this object's use of them, so each
// registration made with them is undone here. The compose callback captures this and has to go
// too. No signal is emitted, unlike in Leave.
CompareMode::~CompareMode() {
    m_view.removeEventFilter(this);
    m_docA.RemoveListener(*this);
    if (Active())
        m_view.SetModeCompose({});
}

void CompareMode::OnCommand(int32_t id) {
    switch (id) {
        case ID_FILE_COMPARE:
            if (m_docA.m_ripPath.empty()) {
                m_docA.m_ui.ShowMessage(res::FindString(res::IDS_COMPARE_NO_FILE).toStdString());
            } else if (const auto path = m_docA.m_ui.AskOpenFileName(
                           {res::FindString(res::IDS_COMPARE_DIALOG_TITLE).toStdString(),
                            m_docA.ShownFolder()})) {
                // Reached only when a file was chosen; a dismissed dialog changes nothing.
                Enter(AbsolutePath(*path));
            }
            return;
        case ID_COMPARE_SHOW_A:
            Show(Showing::kA);
            return;
        case ID_COMPARE_SHOW_B:
            Show(Showing::kB);
            return;
        case ID_COMPARE_BLINK:
            Show(Showing::kBlink);
            return;
        case ID_COMPARE_DIFFERENCE:
            Show(Showing::kDifference);
            return;
        case ID_COMPARE_NEXT:
            NextDifference();
            return;
        case ID_COMPARE_LEAVE:
            Leave();
            return;
        default:
            return;
    }
}

bool CompareMode::Enter(const std::string& pathB) {
    // With no path for A the command takes its message branch and never reaches the dialog, so
    // this call cannot lead back into Enter.
    if (m_docA.m_ripPath.empty()) {
        OnCommand(ID_FILE_COMPARE);  // tells the user why
        return false;
    }
    // Both files are checked into locals first, so a refusal leaves a comparison that is already
    // on as it was.
    ComparedFile a;
    ComparedFile b;
    const char* refusal = OpenComparedFile(m_docA.m_fileSystem, m_docA.m_ripPath, a);
    if (refusal == nullptr)
        refusal = OpenComparedFile(m_docA.m_fileSystem, pathB, b);
    if (refusal != nullptr) {
        m_docA.m_ui.ShowMessage(refusal);
        return false;
    }
    m_a = a;
    m_b = b;
    // B's document is given its path and accepted header directly: its open command would
    // take over the caption and the recent-file list.
    m_docB = std::make_unique<CVELMORADoc>(m_docA.m_ui, m_docA.m_fileSystem);
    // From the line above on, Active() is true. Show, called further down, returns at once without
    // it.
    m_docB->m_ripPath = b.path;
    m_docB->m_header = b.header;
    // A place found in an earlier pair means nothing here, so the first F3 starts from the view's
    // origin.
    m_lastPlace.reset();
    m_toolBar->show();
    m_status->show();
    if (m_dock != nullptr)
        m_dock->show();
    m_view.SetModeCompose(
        [this](const ViewState& state, PixelCanvas& canvas) { Compose(state, canvas); });
    Show(Showing::kDifference);

    // Each run gets a result of its own, and the job holds a share of it, so the object lives as
    // long as the job needs it even if m_result is replaced.
    m_result = std::make_shared<CompareResult>();
    m_panel.ShowRunning();
    m_task.Start([result = m_result, &fileSystem = m_docA.m_fileSystem, pathA = a.path,
                  pathB = b.path](JobControl& control) {
        CompareOptions options;
        options.maxDots = kListedPlaces;
        *result = CompareRipFiles(fileSystem, pathA, pathB, options, &control);
    });
    Q_EMIT ActiveChanged();
    return true;
}

void CompareMode::Leave() {
    if (!Active())
        return;
    // Cancelling only asks the jobs to stop. They work on copied paths and shared results, not on
    // B's document, which is dropped below.
    m_task.Cancel();
    m_search.Cancel();
    m_blinkTimer.stop();
    // Active() turns false here, before the two signals, so their receivers see the mode as off.
    m_docB.reset();
    m_toolBar->hide();
    m_status->hide();
    m_panel.Clear();
    m_view.SetModeCompose({});
    Q_EMIT PictureChanged();
    Q_EMIT ActiveChanged();
}

void CompareMode::Show(Showing showing) {
    if (!Active())
        return;
    m_shows = showing;
    // Blinking starts with A, and B first appears after one full interval.
    m_blinkShowsB = false;
    if (showing == Showing::kBlink) {
        m_blinkTimer.start();
    } else {
        m_blinkTimer.stop();
    }
    // Indexed by Showing, so the order must match the enum: kDifference is 3 and picks
    // ID_COMPARE_DIFFERENCE.
    const int32_t ids[] = {ID_COMPARE_SHOW_A, ID_COMPARE_SHOW_B, ID_COMPARE_BLINK,
                           ID_COMPARE_DIFFERENCE};
    m_actions.at(ids[static_cast<int>(showing)])->setChecked(true);
    UpdateStatus();
    Q_EMIT PictureChanged();
    m_view.Redraw();
}

bool CompareMode::ShowsB() const {
    return m_shows == Showing::kB || (m_shows == Showing::kBlink && m_blinkShowsB);
}

// Does nothing in the difference picture, which has no other side to flip to.
void CompareMode::Flip() {
    if (m_shows == Showing::kBlink) {
        m_blinkShowsB = !m_blinkShowsB;
        m_blinkTimer.start();  // a full interval before the next flip
        UpdateStatus();
        Q_EMIT PictureChanged();
        m_view.Redraw();
    } else if (m_shows == Showing::kA || m_shows == Showing::kB) {
        // Goes through Show so that the toolbar's checked button follows the space bar.
        Show(m_shows == Showing::kA ? Showing::kB : Showing::kA);
    }
}

void CompareMode::CentreOn(DotPlace place) {
    m_view.GoToBox(QRect(place.x, place.y, 1, 1));
    m_lastPlace = place;
    // Taken after GoToBox, so it holds the origin the view really ended up with, which
    // NextDifference compares with later.
    m_lastState = m_view.State();
}

void CompareMode::NextDifference() {
    const ViewState& state = m_view.State();
    // Only the origin counts, so a change of zoom that keeps it still goes on from the last place.
    // After centring on (300, 50), F3 searches after (300, 50); once scrolled to origin (100, 40),
    // it searches after (99, 40).
    const bool stayed = m_lastPlace && state.m_originX == m_lastState.m_originX &&
                        state.m_originY == m_lastState.m_originY;
    // From the origin itself: a dot there is the next one.
    SearchAfter(stayed ? *m_lastPlace : DotPlace{state.m_originX - 1, state.m_originY});
}

void CompareMode::SearchAfter(DotPlace after) {
    if (!Active() || m_search.IsRunning())
        return;
    // One bit per visible channel of A: with channels 0 and 2 visible the mask is 1 | 4 = 5.
    uint32_t slots = 0;
    for (int32_t c = 0; c < MAX_CHANNELS; ++c) {
        if (m_docA.m_channelVisible[c] != 0)
            slots |= 1u << c;
    }
    // Made before Start because the job copies the pointer. As no second search starts while one
    // runs, the Finished handler finds the running search's own answer in m_found.
    m_found = std::make_shared<std::optional<DifferencePlace>>();
    m_frame.statusBar()->showMessage(res::FindString(res::IDS_DIFF_SEARCHING));
    m_search.Start([found = m_found, &fileSystem = m_docA.m_fileSystem, pathA = m_a.path,
                    pathB = m_b.path, after, slots](JobControl& control) {
        *found = FindNextDifference(fileSystem, pathA, pathB, after, slots, &control);
    });
}

void CompareMode::UpdateActions(QAction* next) const {
    if (next != nullptr)
        next->setEnabled(Active());
    for (const auto& [id, action] : m_actions)
        action->setEnabled(Active());
}

void CompareMode::OnDocumentChanged(DocumentChange change) {
    if (!Active())
        return;
    // A rewritten header goes through the whole of Enter again, so the view also returns to the
    // difference picture and the last F3 place is forgotten.
    if (change == DocumentChange::FileOpened) {
        Leave();
    } else if (change == DocumentChange::HeaderRewritten) {
        // A's header words on disk changed: the figures are compared afresh.
        Enter(m_b.path);
    }
}

void CompareMode::Retranslate() {
    m_toolBar->setWindowTitle(res::CommandTip(ID_FILE_COMPARE));
    for (const auto& [id, action] : m_actions) {
        action->setText(res::CommandTip(id));
        action->setStatusTip(res::CommandPrompt(id));
        action->setToolTip(res::CommandTip(id));
    }
    if (Active())
        UpdateStatus();
}

bool CompareMode::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toolBar && event->type() == QEvent::LanguageChange)
        Retranslate();
    // The key is consumed only while the mode is on; otherwise the view gets its space bar as
    // usual.
    if (watched == &m_view && Active() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        Flip();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ChannelLayout CompareMode::LayoutOfA() const {
    ChannelLayout layout;
    layout.visible = m_docA.m_channelVisible;
    layout.offsetX = m_docA.m_viewOffsetX;
    layout.offsetY = m_docA.m_viewOffsetY;
    return layout;
}

void CompareMode::Compose(const ViewState& state, PixelCanvas& canvas) {
    if (m_shows == Showing::kDifference) {
        ComposeDifferenceView(m_docA.m_fileSystem, m_a, m_b, LayoutOfA(), state, canvas);
    } else if (ShowsB()) {
        // Copied at every draw, so a channel hidden or moved in A is hidden or moved in B at the
        // next redraw without any notification.
        m_docB->m_channelVisible = m_docA.m_channelVisible;
        m_docB->m_viewOffsetX = m_docA.m_viewOffsetX;
        m_docB->m_viewOffsetY = m_docA.m_viewOffsetY;
        ComposeChannelView(*m_docB, state, canvas);
    } else {
        ComposeChannelView(m_docA, state, canvas);
    }
}

void CompareMode::UpdateStatus() {
    // In the order of Showing, which indexes it.
    const int32_t shows[] = {res::IDS_COMPARE_SHOWS_A, res::IDS_COMPARE_SHOWS_B,
                             res::IDS_COMPARE_SHOWS_BLINK, res::IDS_COMPARE_SHOWS_DIFFERENCE};
    QString what = res::FindString(shows[static_cast<int>(m_shows)]);
    if (m_shows == Showing::kBlink)
        what += QStringLiteral(" ") +
                res::FindString(ShowsB() ? res::IDS_COMPARE_SHOWS_B : res::IDS_COMPARE_SHOWS_A);
    // The three texts are filled in by one arg call, so a file name that contains something like
    // %2 is not taken for a placeholder.
    m_status->setText(
        res::FindString(res::IDS_COMPARE_STATUS).arg(FileName(m_a.path), FileName(m_b.path), what));
}

}  // namespace velmora
