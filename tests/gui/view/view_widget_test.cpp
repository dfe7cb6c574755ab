/*
 * Drives the view through real windows and toolbar clicks and compares what it paints with a
 * picture composed separately for the same state and client size. Drawing goes on after the call
 * that asked for it, so tests let pending paints settle before they read the paint counter. They
 * then wait for the count to grow, or settle again and expect it unchanged. The tests without a
 * file and on a scaled screen build a document and view of their own instead of starting the
 * application.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <ostream>
#include <vector>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "case_name.h"
#include "fake_user_interaction.h"
#include "res/resource.h"
#include "rip_file_builder.h"
#include "view/velmora_view.h"
#include "view_test_support.h"

namespace velmora::test {
namespace {

// The started application's main window with its view, showing a generated file.
class ViewWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file has to exist before InitInstance, which gets its path as a command-line
        // argument and opens it.
        WriteNavigationFixture(m_file);
        // The recent-file list of this run stays in the scratch directory, apart from the
        // settings that other tests running at the same time read and write.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_dir.File("settings")));
        ASSERT_TRUE(m_app.InitInstance({"velmora", m_file}));
        m_view = m_app.View();
        ASSERT_EQ(m_app.Document().m_ripPath, m_file);
        m_app.MainFrame()->resize(480, 360);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.MainFrame()));
        ASSERT_FALSE(m_view->ClientSize().isEmpty());
        // Installed last, so that paints handled earlier during start-up are not counted.
        m_view->installEventFilter(&m_paints);
    }

    // What the view paints now equals what composition gives for its state and size.
    ::testing::AssertionResult PaintsComposedPicture() {
        return SamePicture(CanvasOf(ShownPicture(*m_view)),
                           ComposedPicture(m_app.Document(), m_view->State(), m_view->ClientSize()),
                           "painted");
    }

    // Clicks the command's toolbar button.
    void Trigger(int32_t id) {
        // A failed ASSERT leaves only this helper, not the calling test; the failure is still
        // recorded, but the test runs on without the click.
        QAction* action = m_app.MainFrame()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        QWidget* button = m_app.MainFrame()->ToolBar()->widgetForAction(action);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Lets every pending draw finish and its paint happen.
    void SettlePaints() {
        // IsDrawing turning false does not mean that the result is on screen: the paint event
        // still has to pass through the event loop, which the extra 50 ms allow.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->IsDrawing(); }, 10000));
        QTest::qWait(50);
    }

    // Declared before m_app so that it is destroyed after it; the chart and the settings stay on
    // disk as long as the application lives.
    TempDir m_dir;
    std::string m_file = m_dir.File("chart.rip");
    CVELMORAApp m_app;
    CVELMORAView* m_view = nullptr;
    PaintCounter m_paints;
};

TEST_F(ViewWidgetTest, PaintsTheComposedPicture) {
    EXPECT_TRUE(PaintsComposedPicture());
}

// The view is one of the document's listeners: a new file or layout repaints it, a header
// rewritten on disk does not.
TEST_F(ViewWidgetTest, RepaintsForEveryChangeButAHeaderRewrite) {
    // The header rewrite comes both first and after a layout change, so its lack of a repaint is
    // also checked once the view has just repainted for another reason.
    for (const DocumentChange change :
         {DocumentChange::HeaderRewritten, DocumentChange::LayoutChanged,
          DocumentChange::HeaderRewritten, DocumentChange::FileOpened}) {
        SettlePaints();
        const int paintsBefore = m_paints.paints;
        m_app.Document().UpdateAllViews(change);
        if (change == DocumentChange::HeaderRewritten) {
            SettlePaints();
            EXPECT_EQ(m_paints.paints, paintsBefore);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_paints.paints > paintsBefore; }));
        }
    }
}

TEST_F(ViewWidgetTest, FileChangedOnDiskShowsAtTheNextDraw) {
    // Seed 99 replaces the default 7 under the same path, and the document is neither reopened nor
    // notified. The picture can change only if Redraw takes the data from the file again.
    const QImage before = ShownPicture(*m_view);
    WriteNavigationFixture(m_file, 99);
    m_view->Redraw();
    EXPECT_NE(ShownPicture(*m_view), before);
    EXPECT_TRUE(PaintsComposedPicture());
}

TEST_F(ViewWidgetTest, LargerWindowShowsALargerRegion) {
    const QSize before = m_view->ClientSize();
    m_app.MainFrame()->resize(m_app.MainFrame()->size() + QSize(60, 40));
    // The resize reaches the view through the event loop. The wait ends at any change of size; the
    // next check demands that the view received the window's whole growth.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->ClientSize() != before; }));
    EXPECT_EQ(m_view->ClientSize(), before + QSize(60, 40));
    EXPECT_TRUE(PaintsComposedPicture());
}

// A start state, the commands to click and the state expected afterwards. The list of commands
// must not be empty, as the test takes its last element.
struct NavigationCase {
    const char* name;
    ViewState before;
    std::vector<int32_t> commands;
    ViewState after;
    bool redraws;  // whether the last command repaints the view
};

void PrintTo(const NavigationCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewNavigationTest : public ViewWidgetTest,
                           public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(ViewNavigationTest, MovesAndRedrawsWhatCompositionGives) {
    const NavigationCase& c = GetParam();
    ASSERT_TRUE(m_view->SetState(c.before));
    // Everything but the last command runs before the counter is read, so redraws speaks of the
    // last click alone. In RightThreeTimes two clicks move the origin to 2000 here and the counted
    // third one makes it 3000.
    for (size_t i = 0; i + 1 < c.commands.size(); ++i)
        Trigger(c.commands[i]);
    SettlePaints();
    const int paintsBefore = m_paints.paints;
    Trigger(c.commands.back());
    if (c.redraws) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_paints.paints > paintsBefore; }));
    } else {
        // A paint that should not come cannot be waited for, so this gives a stray one time to
        // arrive before the counts are compared.
        SettlePaints();
        EXPECT_EQ(m_paints.paints, paintsBefore);
    }
    EXPECT_EQ(m_view->State().m_originX, c.after.m_originX);
    EXPECT_EQ(m_view->State().m_originY, c.after.m_originY);
    // Exact comparison of floats works because the zooms are powers of two: 4 halves to 2, 1 and
    // 0.5 without rounding.
    EXPECT_EQ(m_view->State().m_zoom, c.after.m_zoom);
    EXPECT_TRUE(PaintsComposedPicture());
}

// A step is 1000 to the right and 500 down, and moving back stops at 0: 300 goes to 0, not to
// -700. Commands stopped at an edge or at a zoom limit (64 and 1/64) do not repaint, yet a zoom
// reset does even when the zoom is already 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, ViewNavigationTest,
    ::testing::Values(
        NavigationCase{"LeftAtZero", {0, 0, 1}, {ID_VIEW_LEFT}, {0, 0, 1}, false},
        NavigationCase{"UpAtZero", {0, 0, 1}, {ID_VIEW_UP}, {0, 0, 1}, false},
        NavigationCase{"LeftFrom300", {300, 0, 1}, {ID_VIEW_LEFT}, {0, 0, 1}, true},
        NavigationCase{"UpFrom200", {0, 200, 1}, {ID_VIEW_UP}, {0, 0, 1}, true},
        NavigationCase{"RightThreeTimes",
                       {0, 0, 1},
                       {ID_VIEW_RIGHT, ID_VIEW_RIGHT, ID_VIEW_RIGHT},
                       {3000, 0, 1},
                       true},
        NavigationCase{"DownTwice", {0, 0, 1}, {ID_VIEW_DOWN, ID_VIEW_DOWN}, {0, 1000, 1}, true},
        NavigationCase{
            "ZoomInTwice", {1000, 500, 1}, {ID_ZOOM_IN, ID_ZOOM_IN}, {1000, 500, 4}, true},
        NavigationCase{"ZoomOutThrice",
                       {1000, 500, 4},
                       {ID_ZOOM_OUT, ID_ZOOM_OUT, ID_ZOOM_OUT},
                       {1000, 500, 0.5f},
                       true},
        NavigationCase{"ZoomReset", {1000, 500, 0.5f}, {ID_ZOOM_RESET}, {1000, 500, 1}, true},
        NavigationCase{"ZoomResetAtOne", {1000, 500, 1}, {ID_ZOOM_RESET}, {1000, 500, 1}, true},
        NavigationCase{"ZoomInAtMax", {0, 0, 64}, {ID_ZOOM_IN}, {0, 0, 64}, false},
        NavigationCase{"ZoomOutAtMin", {0, 0, 1.0f / 64}, {ID_ZOOM_OUT}, {0, 0, 1.0f / 64}, false}),
    test::ByName());

TEST_F(ViewWidgetTest, SetStateTakesReachableZoomsOnlyAndRedraws) {
    SettlePaints();
    const int paintsBefore = m_paints.paints;
    // SetState accepts a negative origin as it is, unlike the left command, which stops at 0.
    ASSERT_TRUE(m_view->SetState(ViewState{-40, 700, 0.25f}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_paints.paints > paintsBefore; }));
    EXPECT_TRUE(PaintsComposedPicture());

    // From 48 the zoom-in would pass the limit; the view keeps what it had.
    EXPECT_FALSE(m_view->SetState(ViewState{0, 0, 48.0f}));
    EXPECT_EQ(m_view->State().m_originX, -40);
    EXPECT_EQ(m_view->State().m_originY, 700);
    EXPECT_EQ(m_view->State().m_zoom, 0.25f);
}

TEST(ViewWithoutFileTest, EveryCommandStillMovesAndShowsWhite) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    CVELMORAView view(doc);
    view.resize(64, 48);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.OnViewRight();
    view.OnViewDown();
    view.OnZoomIn();
    // One step of each command from origin 0 and zoom 1 gives 1000, 500 and 2, the same steps as
    // with a file open.
    EXPECT_EQ(view.State().m_originX, 1000);
    EXPECT_EQ(view.State().m_originY, 500);
    EXPECT_EQ(view.State().m_zoom, 2.0f);
    EXPECT_TRUE(SamePicture(CanvasOf(ShownPicture(view)), PixelCanvas(64, 48), "no file"));
}

// Run with a scale factor (QT_SCALE_FACTOR=2) by its own test entry.
TEST(ViewHighDpiTest, OneDotIsOneDevicePixel) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    TempDir dir;
    WriteNavigationFixture(dir.File("chart.rip"));
    ASSERT_TRUE(doc.OpenRipFile(dir.File("chart.rip")));
    CVELMORAView view(doc);
    view.resize(70, 50);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const qreal ratio = view.devicePixelRatioF();
    // At a ratio of 1 widget units and device pixels are the same, so the test could not tell them
    // apart.
    if (ratio == 1.0)
        GTEST_SKIP() << "needs a scaled screen";
    const QSize client = view.ClientSize();
    // The client is measured in device pixels: at a ratio of 2 the 70 by 50 widget has a client of
    // 140 by 100.
    ASSERT_EQ(client, (QSizeF(70, 50) * ratio).toSize());
    const QImage painted = ShownPicture(view);
    ASSERT_EQ(painted.size(), client);
    EXPECT_TRUE(
        SamePicture(CanvasOf(painted), ComposedPicture(doc, view.State(), client), "painted"));
}

}  // namespace
}  // namespace velmora::test
