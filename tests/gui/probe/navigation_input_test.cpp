/*
 * Drives the real main window with synthetic wheel, mouse, key, toolbar and dialog input and
 * compares the resulting view state with figures worked out by hand. The fixture writes an image
 * of 16000 x 20000 dots, starts the application on it and keeps the view and its client size; a
 * test then sets a known state, sends input and reads the state back. The origin counts dots of
 * the image and the client counts pixels, so expected moves are pixels divided by the zoom. Later
 * tests check that scroll bars and rulers follow the view and that moves end on the image.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

#include "app/main_frame.h"
#include "app/program_settings.h"
#include "app/velmora_app.h"
#include "case_name.h"
#include "gui/gui_test_helpers.h"
#include "literal_millimetres.h"
#include "probe/readout_dock.h"
#include "res/resource.h"
#include "rip/document_listener.h"
#include "rip_file_builder.h"
#include "stats/view_marks.h"
#include "view/compose.h"
#include "view/goto_dialog.h"
#include "view/velmora_view.h"
#include "view/view_pane.h"

namespace velmora::test {
namespace {

class NavigationInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RipFileBuilder builder(2, 2000, 20000);
        builder.Header().XDPI = 360;
        builder.Header().YDPI = 180;
        builder.WriteTo(m_file);
        // Must come before InitInstance: setPath does not reach QSettings objects that already
        // exist, and the tests on scroll bars and rulers expect the defaults, not what the user
        // has stored.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_dir.File("settings")));
        ASSERT_TRUE(m_app.InitInstance({"velmora", m_file}));
        m_view = m_app.View();
        m_app.MainFrame()->resize(500, 400);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.MainFrame()));
        m_view->setFocus();
        // Measured once, after the resize. It no longer holds when the window changes size or
        // scroll bars take room, so the tests that do either ask the view again.
        m_client = m_view->ClientSize();
    }

    // Sends the event straight to the view, so its handler has run when this returns. An `angle`
    // of 120 is one notch of a common mouse wheel; `pixels` is filled only to play a touchpad.
    void Wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixels = {}) {
        QWheelEvent wheel(at, m_view->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view, &wheel);
    }
    // The dot and line under `pixel`, as the readout names them.
    std::pair<int64_t, int64_t> DotUnder(QPoint pixel) {
        // The detour by a neighbouring pixel makes the second call a real move; a pointer already
        // resting on `pixel` would otherwise report nothing new after a zoom.
        QTest::mouseMove(m_view, pixel + QPoint(1, 1));
        QTest::mouseMove(m_view, pixel);
        const auto& readout = m_app.MainFrame()->Readout()->Current();
        return readout ? std::pair{readout->x, readout->y} : std::pair<int64_t, int64_t>{-1, -1};
    }

    // Declared first because m_file's initialiser calls it, and therefore destroyed last, after
    // the application that has the file open.
    TempDir m_dir;
    std::string m_file = m_dir.File("wide.rip");
    CVELMORAApp m_app;
    CVELMORAView* m_view = nullptr;
    QSize m_client;
};

// A notch moves by a fifth of the client, divided by the zoom: a client 300 high at zoom 2 gives
// 300 / 5 / 2 = 30 lines. Shift turns the same notch sideways, where the width counts.
TEST_F(NavigationInputTest, WheelScrollsAFifthOfTheClient) {
    ASSERT_TRUE(m_view->SetState({0, 0, 2.0f}));
    Wheel(QPoint(10, 10), QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(m_view->State().m_originY, static_cast<int32_t>(m_client.height() / 5.0 / 2));
    EXPECT_EQ(m_view->State().m_originX, 0);
    Wheel(QPoint(10, 10), QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(m_view->State().m_originX, static_cast<int32_t>(m_client.width() / 5.0 / 2));
    // Back past the start stops at 0.
    Wheel(QPoint(10, 10), QPoint(0, 1200), Qt::NoModifier);
    EXPECT_EQ(m_view->State().m_originY, 0);
}

// A touchpad's pixel deltas add up, also when each is less than a dot.
TEST_F(NavigationInputTest, TouchpadPixelsAddUpToDots) {
    // Ten events of 2 pixels are 20 pixels, which at zoom 4 are 5 dots. Each event alone is half a
    // dot, so a view that dropped the fraction every time would stay at 0. The angle sent along
    // must not count on top.
    ASSERT_TRUE(m_view->SetState({0, 0, 4.0f}));
    for (int i = 0; i < 10; ++i)
        Wheel(QPoint(10, 10), QPoint(0, -30), Qt::NoModifier, QPoint(0, -2));
    EXPECT_EQ(m_view->State().m_originY, 5);
}

TEST_F(NavigationInputTest, CtrlWheelZoomsKeepingTheDotUnderThePointer) {
    ASSERT_TRUE(m_view->SetState({800, 600, 1.0f}));
    const QPoint pointer(200, 150);
    auto before = DotUnder(pointer);
    // A notch doubles or halves the zoom, and the notches of one event multiply: 1 x 2 = 2, then 2
    // x 4 = 8, then 8 / 16 = 0.5.
    for (const auto& [notches, zoom] : {std::pair{1, 2.0f}, {2, 8.0f}, {-4, 0.5f}}) {
        SCOPED_TRACE(zoom);
        Wheel(pointer, QPoint(0, 120 * notches), Qt::ControlModifier);
        EXPECT_EQ(m_view->State().m_zoom, zoom);
        const auto after = DotUnder(pointer);
        EXPECT_EQ(after.second, before.second);
        // The loader starts lines at the origin's byte: the dot stays within that byte.
        EXPECT_LE(std::abs(after.first - before.first), 7);
        // Each step is compared with the one before it, because shifts within a byte can add up
        // over several zooms.
        before = after;
    }
    // At the limit nothing changes.
    ASSERT_TRUE(m_view->SetState({0, 0, 64.0f}));
    Wheel(pointer, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_EQ(m_view->State().m_zoom, 64.0f);
}

// The image follows the hand, so the origin moves against the pointer: 40 pixels to the left at
// zoom 2 add 20 dots (100 to 120), and 20 pixels up add 10 lines (100 to 110).
TEST_F(NavigationInputTest, DragPansWithTheHandCursor) {
    ASSERT_TRUE(m_view->SetState({100, 100, 2.0f}));
    // On a busy machine that draw may run long enough to show the busy pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->IsDrawing(); }, 10000));
    EXPECT_EQ(m_view->cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(m_view->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(m_view, QPoint(160, 180));
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(160, 180));
    EXPECT_EQ(m_view->State().m_originX, 120);
    EXPECT_EQ(m_view->State().m_originY, 110);
    // A slow draw shows the busy pointer meanwhile; the open hand comes back after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->IsDrawing(); }, 10000));
    EXPECT_EQ(m_view->cursor().shape(), Qt::OpenHandCursor);
}

// A draw that turns busy during a drag ends with the hand the drag left, not the one it found.
TEST_F(NavigationInputTest, TheBusyPointerGivesBackTheHandOfNow) {
    ASSERT_TRUE(m_view->SetState({100, 100, 2.0f}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->IsDrawing(); }, 10000));
    QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    // Slow every draw down so that the one the drag asks for turns busy.
    m_view->SetCompose([](CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ComposeChannelView(doc, view, canvas);
    });
    QTest::mouseMove(m_view, QPoint(160, 180));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_view->cursor().shape() == Qt::BusyCursor; }, 5000));
    QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, QPoint(160, 180));
    // The release comes while the slow draw still runs: it settles which hand is shown next but
    // must not take the busy pointer away early.
    EXPECT_EQ(m_view->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->IsDrawing(); }, 10000));
    // The hand was closed when the draw turned busy, so a cursor saved at that moment and put back
    // now would be the wrong one.
    EXPECT_EQ(m_view->cursor().shape(), Qt::OpenHandCursor);
}

// One key press and the state it must lead to. The client's size is known only once the window is
// up, after these values are built, so an expected origin may hold a negative marker that the test
// replaces.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    ViewState expected;  // from origin 1000, 1000 at zoom 2
};

class NavigationKeys : public NavigationInputTest, public ::testing::WithParamInterface<KeyCase> {};

// An arrow moves a tenth of the client, and Page Down a whole client less a tenth, so a strip of
// the old picture stays in sight. With a client 300 high at zoom 2, Down goes to 1000 + 15 = 1015
// and Page Down to 1000 + 135 = 1135.
TEST_P(NavigationKeys, MoveTheViewAsTheirRuleSays) {
    const KeyCase& c = GetParam();
    ASSERT_TRUE(m_view->SetState({1000, 1000, 2.0f}));
    QTest::keyClick(m_view, static_cast<Qt::Key>(c.key), c.modifiers);
    ViewState expected = c.expected;
    const double w = m_client.width();
    const double h = m_client.height();
    // Negative fields stand for what the client's size gives.
    if (expected.m_originX == -1)
        expected.m_originX = 1000 + static_cast<int32_t>(w / 10 / 2);
    if (expected.m_originY == -1)
        expected.m_originY = 1000 + static_cast<int32_t>(h / 10 / 2);
    if (expected.m_originY == -2)
        expected.m_originY = 1000 + static_cast<int32_t>((h - h / 10) / 2);
    // End puts the last line at the lower edge: 300 pixels at zoom 2 show 150 lines, so the origin
    // is 20000 - 150 = 19850.
    if (expected.m_originY == -3)
        expected.m_originY = 20000 - static_cast<int32_t>(h / 2);
    EXPECT_EQ(m_view->State().m_originX, expected.m_originX);
    EXPECT_EQ(m_view->State().m_originY, expected.m_originY);
    EXPECT_EQ(m_view->State().m_zoom, expected.m_zoom);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NavigationKeys,
    ::testing::Values(KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, {-1, 1000, 2.0f}},
                      KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, {1000, -1, 2.0f}},
                      KeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, {1000, -2, 2.0f}},
                      KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, {1000, 0, 2.0f}},
                      KeyCase{"End", Qt::Key_End, Qt::NoModifier, {1000, -3, 2.0f}},
                      KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, {0, 0, 2.0f}}),
    test::ByName());

TEST_F(NavigationInputTest, PlusAndMinusZoomAroundTheCentre) {
    ASSERT_TRUE(m_view->SetState({800, 800, 1.0f}));
    const QPoint centre(m_client.width() / 2, m_client.height() / 2);
    const auto before = DotUnder(centre);
    QTest::keyClick(m_view, Qt::Key_Plus);
    EXPECT_EQ(m_view->State().m_zoom, 2.0f);
    // Only the line is compared after the zoom, since the column may shift within a byte.
    EXPECT_EQ(DotUnder(centre).second, before.second);
    QTest::keyClick(m_view, Qt::Key_Minus);
    QTest::keyClick(m_view, Qt::Key_Minus);
    EXPECT_EQ(m_view->State().m_zoom, 0.5f);
}

// The keys are none of the window's accelerators: the toolbar commands work as before.
TEST_F(NavigationInputTest, ToolbarCommandsKeepTheirSteps) {
    m_app.MainFrame()->Action(ID_VIEW_RIGHT)->trigger();
    m_app.MainFrame()->Action(ID_VIEW_DOWN)->trigger();
    EXPECT_EQ(m_view->State().m_originX, 1000);
    EXPECT_EQ(m_view->State().m_originY, 500);
    // The arrow key moves by a share of the client, so only the direction is checked. The origin
    // is then less than 1000 from the edge, and the toolbar's step must end at 0 instead of going
    // negative.
    QTest::keyClick(m_view, Qt::Key_Left);
    EXPECT_LT(m_view->State().m_originX, 1000);
    m_app.MainFrame()->Action(ID_VIEW_LEFT)->trigger();
    EXPECT_EQ(m_view->State().m_originX, 0);
}

// Fills the go-to dialog as soon as it shows, then presses OK.
void AnswerGoTo(const char* x, const char* y, bool millimetres) {
    // Call this before triggering the action: trigger() stays in the dialog's own event loop until
    // it closes, and that loop is what runs the timer. The lambda copies the two pointers, not the
    // text, so the strings must live until then; the tests pass literals.
    QTimer::singleShot(0, [=]() {
        auto* dialog = dynamic_cast<GoToDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_GOTO_X))->setText(QString::fromUtf8(x));
        qobject_cast<QLineEdit*>(dialog->GetDlgItem(IDC_GOTO_Y))->setText(QString::fromUtf8(y));
        if (millimetres)
            QTest::mouseClick(dialog->GetDlgItem(IDC_GOTO_MM), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(res::IDOK)),
                          Qt::LeftButton);
    });
}

TEST_F(NavigationInputTest, GoToPutsThePointAtTheCentre) {
    ASSERT_TRUE(m_view->SetState({0, 0, 2.0f}));
    QAction* goTo = m_app.MainFrame()->Action(ID_VIEW_GOTO);
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(goTo->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    AnswerGoTo("5000", "3000", false);
    goTo->trigger();
    // The first half is the client's centre in pixels, the second is the zoom of 2: a client 480
    // wide gives 5000 - 120 = 4880.
    EXPECT_EQ(m_view->State().m_originX, 5000 - m_client.width() / 2 / 2);
    EXPECT_EQ(m_view->State().m_originY, 3000 - m_client.height() / 2 / 2);
    // 100 mm at 360 and 180 dpi.
    AnswerGoTo("100", "100", true);
    goTo->trigger();
    // 100 / 25.4 * 360 = 1417.3 and 100 / 25.4 * 180 = 708.7; both are cut to the whole dot, hence
    // 708 and not 709.
    EXPECT_EQ(m_view->State().m_originX, 1417 - m_client.width() / 2 / 2);
    EXPECT_EQ(m_view->State().m_originY, 708 - m_client.height() / 2 / 2);
    // Near the start the origin saturates at 0.
    AnswerGoTo("3", "3", false);
    goTo->trigger();
    EXPECT_EQ(m_view->State().m_originX, 0);
    EXPECT_EQ(m_view->State().m_originY, 0);
}

// Millimetres given to Go to count pixels of BitsPerPixel dots across, as XDPI counts pixels:
// the point is the dot whose millimetres, by the definition, reach the given ones.
TEST(GoToMillimetresTest, CountPixelsOfTwoDotsAcross) {
    constexpr int32_t kBytes = 500;
    constexpr int32_t kPixels = 2000;  // 2 bits per pixel, 4000 dots
    const TempDir dir;
    const std::string file = dir.File("two-bits.rip");
    RipFileBuilder builder(1, kBytes, 4000);
    builder.Header().Width = kPixels;
    builder.Header().XDPI = 100;
    builder.Header().YDPI = 100;
    builder.WriteTo(file);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    CVELMORAApp app;
    ASSERT_TRUE(app.InitInstance({"velmora", file}));
    app.MainFrame()->resize(500, 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    CVELMORAView* view = app.View();
    ASSERT_TRUE(view->SetState({0, 0, 1.0f}));
    AnswerGoTo("50", "50", true);
    app.MainFrame()->Action(ID_VIEW_GOTO)->trigger();
    const QSize client = view->ClientSize();
    const int64_t x = view->State().m_originX + client.width() / 2;
    const int64_t y = view->State().m_originY + client.height() / 2;
    // The checks bracket the point instead of repeating the conversion: dot 393 is at 49.91 mm and
    // dot 394 at 50.04 mm.
    EXPECT_LE(*LiteralAcrossMillimetres(x, 100, kBytes, kPixels), 50.0);
    EXPECT_GT(*LiteralAcrossMillimetres(x + 1, 100, kBytes, kPixels), 50.0);
    EXPECT_LE(*LiteralDownMillimetres(y, 100), 50.0);
    EXPECT_GT(*LiteralDownMillimetres(y + 1, 100), 50.0);
}

// Off by default; on, they show the origin against the image at the zoom and move it; the
// choice is remembered.
TEST_F(NavigationInputTest, ScrollBarsFollowAndMoveTheOrigin) {
    ViewPane* pane = m_app.MainFrame()->Pane();
    ASSERT_NE(pane, nullptr);
    QAction* toggle = m_app.MainFrame()->Action(ID_VIEW_SCROLLBARS);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(pane->HorizontalBar()->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(pane->HorizontalBar()->isVisible());
    EXPECT_TRUE(pane->VerticalBar()->isVisible());
    // The bars take room from the view; the wait lets the layout settle, and the client is read
    // again below because m_client dates from before.
    QTest::qWait(20);
    ASSERT_TRUE(m_view->SetState({3000, 700, 2.0f}));
    const QSize client = m_view->ClientSize();
    EXPECT_EQ(pane->HorizontalBar()->value(), 3000);
    EXPECT_EQ(pane->VerticalBar()->value(), 700);
    // A page is what the window shows, and the range ends one page before the image does: a client
    // 480 wide at zoom 2 shows 240 dots, so the last position is 16000 - 240 = 15760.
    EXPECT_EQ(pane->HorizontalBar()->pageStep(), client.width() / 2);
    EXPECT_EQ(pane->HorizontalBar()->maximum(), 16000 - client.width() / 2);
    EXPECT_EQ(pane->VerticalBar()->maximum(), 20000 - client.height() / 2);
    pane->VerticalBar()->setValue(900);
    EXPECT_EQ(m_view->State().m_originY, 900);
    EXPECT_EQ(m_view->State().m_originX, 3000);
    // The next window comes back with them.
    EXPECT_TRUE(OpenProgramSettings().value(QStringLiteral("View/ScrollBars")).toBool());
    toggle->trigger();
    EXPECT_FALSE(pane->HorizontalBar()->isVisible());
}

TEST_F(NavigationInputTest, RulersTickMillimetresAtTheirDots) {
    ViewPane* pane = m_app.MainFrame()->Pane();
    QAction* toggle = m_app.MainFrame()->Action(ID_VIEW_RULERS);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(pane->TopRuler()->isVisible());
    toggle->trigger();
    EXPECT_TRUE(pane->TopRuler()->isVisible());
    EXPECT_TRUE(pane->LeftRuler()->isVisible());
    for (const ViewState& state :
         {ViewState{0, 0, 1.0f}, ViewState{725, 301, 4.0f}, ViewState{9000, 5000, 0.25f}}) {
        SCOPED_TRACE(state.m_zoom);
        ASSERT_TRUE(m_view->SetState(state));
        // The top ruler starts where the picture does, at the first dot of the origin's byte: 725
        // becomes 8 * 90 = 720. Lines have no such rounding, so the left ruler starts at the
        // origin itself.
        for (const auto& [ruler, dpi, firstDot] :
             {std::tuple{pane->TopRuler(), 360, 8 * (state.m_originX / 8)},
              std::tuple{pane->LeftRuler(), 180, state.m_originY}}) {
            EXPECT_TRUE(ruler->InMillimetres());
            const auto ticks = ruler->LabelledTicks(400);
            ASSERT_GE(ticks.size(), 2u);
            for (const auto& tick : ticks) {
                // The dot at the tick's pixel is the tick's millimetres at the header's DPI.
                const double dot = firstDot + tick.pixel / state.m_zoom;
                // At 360 dpi a tick for 50 mm has to stand at dot 50 * 360 / 25.4 = 708.66; tick
                // positions are fractions and not rounded to whole dots.
                EXPECT_NEAR(dot, tick.value * dpi / 25.4, 1e-6);
                EXPECT_GE(tick.pixel, 0);
                EXPECT_LT(tick.pixel, 400);
            }
            EXPECT_GE(ticks[1].pixel - ticks[0].pixel, 60 - 1e-9);
        }
    }
    // Without a DPI the rulers count dots.
    m_app.Document().m_header.XDPI = 0;
    ASSERT_TRUE(m_view->SetState({100, 0, 2.0f}));
    EXPECT_FALSE(pane->TopRuler()->InMillimetres());
    const auto ticks = pane->TopRuler()->LabelledTicks(400);
    ASSERT_FALSE(ticks.empty());
    EXPECT_DOUBLE_EQ(ticks[0].value, 100);
    // (100 - 96) * 2 = 8: dot 100 lies four dots into the picture at zoom 2.
    EXPECT_DOUBLE_EQ(ticks[0].pixel, 8);  // the picture starts at dot 96
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

struct FollowCase {
    const char* name;
    std::function<void(CVELMORAApp&)> change;
};

class AidsFollow : public NavigationInputTest, public ::testing::WithParamInterface<FollowCase> {};

// Whatever changes the view, the scroll bars show its origin against the image at its zoom,
// and the rulers are drawn again at it.
TEST_P(AidsFollow, ScrollBarsAndRulersAfterEveryChange) {
    m_app.MainFrame()->Action(ID_VIEW_SCROLLBARS)->trigger();
    m_app.MainFrame()->Action(ID_VIEW_RULERS)->trigger();
    ViewPane* pane = m_app.MainFrame()->Pane();
    ASSERT_TRUE(m_view->SetState({3000, 7000, 2.0f}));
    // Uses up the paints still pending from the toggles and SetState, so that the counters
    // installed next see what the change causes.
    QTest::qWait(20);
    PaintCounter top;
    PaintCounter left;
    pane->TopRuler()->installEventFilter(&top);
    pane->LeftRuler()->installEventFilter(&left);
    GetParam().change(m_app);
    // Repaints are queued, and a resize has to pass through the layout, so the event loop must run
    // before anything is counted.
    QTest::qWait(20);
    const ViewState& state = m_view->State();
    const QSize client = m_view->ClientSize();
    const int pageX = static_cast<int>(client.width() / state.m_zoom);
    const int pageY = static_cast<int>(client.height() / state.m_zoom);
    EXPECT_EQ(pane->HorizontalBar()->value(), state.m_originX);
    EXPECT_EQ(pane->VerticalBar()->value(), state.m_originY);
    EXPECT_EQ(pane->HorizontalBar()->pageStep(), pageX);
    EXPECT_EQ(pane->VerticalBar()->pageStep(), pageY);
    // The range may not end below 0 or below the origin. A client 400 wide at zoom 1/64 shows
    // 25600 dots, so 16000 - 25600 is negative and 0 counts; an origin less than a page from the
    // edge needs a larger maximum, or the bar would clamp its value.
    EXPECT_EQ(pane->HorizontalBar()->maximum(), std::max({16000 - pageX, 0, state.m_originX}));
    EXPECT_EQ(pane->VerticalBar()->maximum(), std::max({20000 - pageY, 0, state.m_originY}));
    EXPECT_GT(top.paints, 0);
    EXPECT_GT(left.paints, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AidsFollow,
    ::testing::Values(
        FollowCase{"FitPage",
                   [](CVELMORAApp& app) { app.MainFrame()->Action(ID_VIEW_FIT_PAGE)->trigger(); }},
        FollowCase{"FitWidth",
                   [](CVELMORAApp& app) { app.MainFrame()->Action(ID_VIEW_FIT_WIDTH)->trigger(); }},
        FollowCase{"ToolbarZoomIn",
                   [](CVELMORAApp& app) { app.MainFrame()->Action(ID_ZOOM_IN)->trigger(); }},
        FollowCase{"ToolbarDown",
                   [](CVELMORAApp& app) { app.MainFrame()->Action(ID_VIEW_DOWN)->trigger(); }},
        FollowCase{"WindowResized", [](CVELMORAApp& app) { app.MainFrame()->resize(700, 520); }},
        FollowCase{"LayoutChanged",
                   [](CVELMORAApp& app) {
                       app.Document().UpdateAllViews(DocumentChange::LayoutChanged);
                   }}),
    test::ByName());

// Whether the window shows at least one dot and line of the 16000 x 20000 image.
bool ShowsTheImage(const ViewState& state, QSize client) {
    // Rounding up counts a dot that is only partly in sight. At zoom 64 a client 450 wide covers
    // 7.03, so 8 dots; with the origin at 15999 the last dot still shows, with 16000 none does.
    const auto shows = [&](int64_t origin, int64_t extent, int pixels) {
        return origin < extent && origin + std::ceil(pixels / double{state.m_zoom}) > 0;
    };
    return shows(state.m_originX, 16000, client.width()) &&
           shows(state.m_originY, 20000, client.height());
}

struct StopCase {
    const char* name;
    float zoom;
    std::function<void(CVELMORAApp&, CVELMORAView&)> move;
};

class MovesStayOnThePage : public NavigationInputTest,
                           public ::testing::WithParamInterface<StopCase> {};

TEST_P(MovesStayOnThePage, RepeatedMovesStopAtTheImagesEdge) {
    const StopCase& c = GetParam();
    ASSERT_TRUE(m_view->SetState({0, 0, c.zoom}));
    // Sixty moves take the toolbar steps past both edges if nothing stops them: 16 steps of 1000
    // dots across, 40 of 500 lines down. Checking after each move also catches an origin that
    // leaves the image and comes back.
    for (int k = 0; k < 60; ++k) {
        c.move(m_app, *m_view);
        ASSERT_TRUE(ShowsTheImage(m_view->State(), m_client)) << "after move " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MovesStayOnThePage,
    ::testing::Values(StopCase{"PageDownAtOneEighth", 0.125f,
                               [](CVELMORAApp&, CVELMORAView& view) {
                                   QTest::keyClick(&view, Qt::Key_PageDown);
                               }},
                      StopCase{"PageDownAtSixtyFour", 64.0f,
                               [](CVELMORAApp&, CVELMORAView& view) {
                                   QTest::keyClick(&view, Qt::Key_PageDown);
                               }},
                      StopCase{"EndAtOneOverSixtyFour", 1.0f / 64,
                               [](CVELMORAApp&, CVELMORAView& view) {
                                   // At 1/64 a client 320 high spans 20480 lines, more than the
                                   // image has, so lining up the last line with the lower edge
                                   // would need a negative origin.
                                   QTest::keyClick(&view, Qt::Key_End);
                               }},
                      StopCase{"ToolbarRightAndDown", 1.0f,
                               [](CVELMORAApp& app, CVELMORAView&) {
                                   app.MainFrame()->Action(ID_VIEW_RIGHT)->trigger();
                                   app.MainFrame()->Action(ID_VIEW_DOWN)->trigger();
                               }}),
    test::ByName());

TEST_F(NavigationInputTest, StepsKeepTheirSizeUntilTheEdge) {
    ASSERT_TRUE(m_view->SetState({0, 18000, 1.0f}));
    m_app.MainFrame()->Action(ID_VIEW_DOWN)->trigger();
    EXPECT_EQ(m_view->State().m_originY, 18500);
    // The steps go to 19000, 19500 and then 19999 in place of 20000; the fourth has nowhere to go.
    // The last line thus stays in sight.
    for (int k = 0; k < 4; ++k)
        m_app.MainFrame()->Action(ID_VIEW_DOWN)->trigger();
    EXPECT_EQ(m_view->State().m_originY, 19999);
}

TEST_F(NavigationInputTest, ASmallerFileHoldsTheOriginOnItsImage) {
    ASSERT_TRUE(m_view->SetState({15000, 19000, 1.0f}));
    const std::string small = m_dir.File("small.rip");
    RipFileBuilder(1, 100, 300).WriteTo(small);
    ASSERT_TRUE(m_app.Document().OpenRipFile(small));
    EXPECT_EQ(m_view->State().m_originX, 799);
    EXPECT_EQ(m_view->State().m_originY, 299);
}

// A hot spot larger than the window is shown whole: the view zooms out until it fits and
// centres it.
TEST_F(NavigationInputTest, GoingToAHotSpotZoomsOutUntilItFits) {
    ViewMarks marks(*m_view);
    ASSERT_TRUE(m_view->SetState({0, 0, 4.0f}));
    // One and a half client widths need a zoom of at most 2/3. Halving from 4 gives 2, 1 and then
    // 0.5, the first that fits; the height of 50 is no limit.
    const QRect box(6000, 9000, m_client.width() * 3 / 2, 50);
    marks.ShowHotSpot(box);
    const ViewState& state = m_view->State();
    EXPECT_EQ(state.m_zoom, 0.5f);
    EXPECT_EQ(marks.HotSpot(), std::optional<QRect>(box));
    // The box's pixels lie within the client.
    const QPointF topLeft = marks.PointOfDot(box.topLeft()) * m_view->devicePixelRatioF();
    // Adds the full size because QRect::bottomRight() is one short of the far edge. The ratio
    // turns Qt's logical points into the device pixels the client is compared in.
    const QPointF end = marks.PointOfDot(box.topLeft() + QPoint(box.width(), box.height())) *
                        m_view->devicePixelRatioF();
    EXPECT_GE(topLeft.x(), 0);
    EXPECT_GE(topLeft.y(), 0);
    EXPECT_LE(end.x(), m_client.width());
    EXPECT_LE(end.y(), m_client.height());
    // A box that fits keeps the zoom.
    marks.ShowHotSpot(QRect(100, 100, 10, 10));
    EXPECT_EQ(m_view->State().m_zoom, 0.5f);
}

}  // namespace
}  // namespace velmora::test
