/*
 * Checks what the main window says about the dot under the pointer: in the readout, the status
 * pane, the dock, the clipboard and the rulers. The fixture writes an image of 512 x 400 dots in
 * three channels with a few dots set at known places and starts the application on it. Tests set a
 * view state, move the pointer onto the pixel where a known dot is drawn and compare the readout
 * with offsets and millimetres computed separately. The pointer has to move after the state is
 * set, except where following a still pointer is the point.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "case_name.h"
#include "literal_millimetres.h"
#include "probe/readout_dock.h"
#include "res/resource.h"
#include "rip_file_builder.h"
#include "view/velmora_view.h"
#include "view/view_pane.h"
#include "widgets/eliding_label.h"

namespace velmora::test {
namespace {

constexpr int32_t kColors = 3;
constexpr int32_t kBytesPerLine = 64;
constexpr int32_t kHeight = 400;

int64_t LiteralOffset(int32_t c, int64_t x, int64_t y) {
    return RIP_HEADER_SIZE + (y * kColors + c) * int64_t{kBytesPerLine} + x / 8;
}

// The started application's main window showing a file with a few known dots.
class ReadoutWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RipFileBuilder builder(kColors, kBytesPerLine, kHeight);
        builder.Header().XDPI = 720;
        builder.Header().YDPI = 720;
        builder.SetDot(0, 37, 101);
        builder.SetDot(2, 37, 101);
        for (int32_t line = 64; line < 72; ++line) {
            for (int32_t dot = 128; dot < 136; dot += 2)
                builder.SetDot(1, line, dot);  // 32 of the 64 dots of one 8 x 8 block
        }
        builder.WriteTo(m_file);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(m_dir.File("settings")));
        ASSERT_TRUE(m_app.InitInstance({"velmora", m_file}));
        m_view = m_app.View();
        m_app.MainFrame()->resize(480, 360);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app.MainFrame()));
    }

    // The pointer onto `pixel`, from a pixel beside it: a move to where the pointer already
    // stands (where the last test left it) is no move.
    void PointAt(QPoint pixel) {
        QTest::mouseMove(m_view, pixel + QPoint(1, 1));
        QTest::mouseMove(m_view, pixel);
    }

    // Falls back to an empty static readout, so the reference stays valid when there is none and a
    // test fails on its values instead of on a null pointer. Ask again after each move or command,
    // as the current readout is replaced.
    const Readout& Current() {
        static const Readout kNone;
        CursorReadout* readout = m_app.MainFrame()->Readout();
        return readout && readout->Current() ? *readout->Current() : kNone;
    }

    TempDir m_dir;
    std::string m_file = m_dir.File("chart.rip");
    CVELMORAApp m_app;
    CVELMORAView* m_view = nullptr;
};

struct PointCase {
    const char* name;
    ViewState view;
    int32_t offsetX;  // channel 2's screen offsets
    int32_t offsetY;
};

class ReadoutAtZoom : public ReadoutWidgetTest, public ::testing::WithParamInterface<PointCase> {};

// The pointer on the pixel where each channel draws dot 101 of line 37 names that dot, with
// the channel's own offsets, its file offset, mask and bit.
TEST_P(ReadoutAtZoom, PointerOnADotReadsItFromTheFile) {
    const PointCase& c = GetParam();
    // Only channel 2 is shifted on the screen, so the same dot is drawn at two different pixels
    // and the test has to point at each in turn.
    m_app.Document().m_viewOffsetX[2] = c.offsetX;
    m_app.Document().m_viewOffsetY[2] = c.offsetY;
    ASSERT_TRUE(m_view->SetState(c.view));
    // The picture starts at the first dot of the origin's byte, and the channel's offset is added
    // in pixels after the zoom. For Zoom2Origin, channel 2 draws the dot at -3 + (101 - 64) * 2 =
    // 71 across and 4 + (37 - 20) * 2 = 38 down.
    const auto pixelOf = [&](int32_t offsetX, int32_t offsetY) {
        const double zoom = c.view.m_zoom;
        return QPoint(offsetX + static_cast<int>((101 - 8 * (c.view.m_originX / 8)) * zoom),
                      static_cast<int>(offsetY + (37 - c.view.m_originY) * zoom));
    };
    for (const auto& [channel, pixel] :
         {std::pair{0, pixelOf(0, 0)}, std::pair{2, pixelOf(c.offsetX, c.offsetY)}}) {
        SCOPED_TRACE(channel);
        PointAt(pixel);
        const Readout& readout = Current();
        ASSERT_EQ(readout.channels.size(), static_cast<size_t>(kColors));
        const ChannelReadout& got = readout.channels[channel];
        ASSERT_TRUE(got.drawn);
        EXPECT_EQ(got.x, 101);
        EXPECT_EQ(got.y, 37);
        EXPECT_EQ(got.dot.offset, LiteralOffset(channel, 101, 37));
        EXPECT_EQ(got.dot.mask, 0x80 >> (101 % 8));
        EXPECT_EQ(got.dot.bit, 1);
        EXPECT_FALSE(m_app.MainFrame()->ReadoutPane()->FullText().isEmpty());
    }
}

// The origin 99 in the last case lies inside a byte that starts at dot 96, so dot 101 is drawn at
// pixel 5 and not at 2. The negative offsets check that shifts to the left and upwards are undone
// as well.
INSTANTIATE_TEST_SUITE_P(Views, ReadoutAtZoom,
                         ::testing::Values(PointCase{"Zoom1", {0, 0, 1.0f}, 5, 3},
                                           PointCase{"Zoom2Origin", {64, 20, 2.0f}, -3, 4},
                                           PointCase{"Zoom8", {96, 30, 8.0f}, 2, -1},
                                           PointCase{"OriginInsideAByte", {99, 0, 1.0f}, 0, 0}),
                         test::ByName());

// Below zoom 1 each pixel stands for a block of dots: its count of set dots is shown.
TEST_F(ReadoutWidgetTest, BelowZoomOneTheBlockCountIsShown) {
    ASSERT_TRUE(m_view->SetState({0, 0, 0.125f}));
    PointAt(QPoint(128 / 8, 64 / 8));
    const Readout& readout = Current();
    ASSERT_TRUE(readout.block);
    ASSERT_EQ(readout.channels.size(), static_cast<size_t>(kColors));
    EXPECT_EQ(readout.channels[1].setDots, 32);
    EXPECT_EQ(readout.channels[1].blockDots, 64);
    EXPECT_EQ(readout.x, 128);
    EXPECT_EQ(readout.y, 64);
    EXPECT_TRUE(m_app.MainFrame()->ReadoutPane()->FullText().contains(QStringLiteral("C 32/64")));
}

// Moving the view under a still pointer, or changing the file on disk, reads again.
TEST_F(ReadoutWidgetTest, FollowsTheViewAndTheFileUnderAStillPointer) {
    PointAt(QPoint(101, 37));
    ASSERT_EQ(Current().channels.at(0).dot.bit, 1);
    m_app.MainFrame()->Action(ID_ZOOM_IN)->trigger();
    EXPECT_EQ(Current().x, 50);
    EXPECT_EQ(Current().y, 18);
    m_app.MainFrame()->Action(ID_ZOOM_RESET)->trigger();
    EXPECT_EQ(Current().channels.at(0).dot.bit, 1);
    // Cleared on disk: the next read says so, whatever the last draw held.
    RipFileBuilder cleared(kColors, kBytesPerLine, kHeight);
    cleared.WriteTo(m_file);
    // The zoom is 1 already, so this changes nothing in the view but still makes the readout look
    // at the file again.
    m_app.MainFrame()->Action(ID_ZOOM_RESET)->trigger();
    EXPECT_EQ(Current().channels.at(0).dot.bit, 0);
}

TEST_F(ReadoutWidgetTest, CopiesTheReadoutAsTextAndTheDockAsJson) {
    PointAt(QPoint(101, 37));
    // Emptied first, so that text left from elsewhere cannot pass for the copy.
    QApplication::clipboard()->clear();
    QAction* copy = m_app.MainFrame()->Action(ID_VIEW_COPY_READOUT);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    copy->trigger();
    const QStringList lines =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + kColors);
    // 101 * 25.4 / 720 = 3.56 mm.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("x 101, y 37; x 3.56 mm")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("K ")));
    EXPECT_TRUE(lines[1].contains(QString::number(LiteralOffset(0, 101, 37))));

    // The dock is opened without another pointer move and must show the readout that is already
    // current, line for line the text just copied.
    m_app.MainFrame()->Action(ID_VIEW_READOUT)->trigger();
    QWidget* dock = m_app.MainFrame()->Bar(ID_VIEW_READOUT);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    auto* contents = dock->findChild<ReadoutDock*>();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->ShownText().split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    auto* button = dock->findChild<QPushButton*>(QStringLiteral("copyJson"));
    ASSERT_NE(button, nullptr);
    // The click goes to the dock, yet the JSON still names the dot last pointed at in the view.
    QTest::mouseClick(button, Qt::LeftButton);
    const QString json = QApplication::clipboard()->text();
    EXPECT_TRUE(
        json.startsWith(QStringLiteral("{\"schema\":\"velmora-probe/1\",\"x\":101,\"y\":37,")));
}

TEST_F(ReadoutWidgetTest, LeavingTheViewClearsThePane) {
    PointAt(QPoint(101, 37));
    ASSERT_FALSE(m_app.MainFrame()->ReadoutPane()->FullText().isEmpty());
    // Sent by hand, so the test does not depend on where the system's pointer really is. The check
    // before it makes sure there was text to clear.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view, &leave);
    EXPECT_TRUE(m_app.MainFrame()->ReadoutPane()->FullText().isEmpty());
}

// A page of 2-bit pixels in the real window: the readout and the rulers count millimetres of
// pixels two dots wide, as XDPI counts pixels.
TEST(ReadoutMillimetresTest, PixelsOfTwoDotsInTheReadoutAndTheRulers) {
    constexpr int32_t kBytes = 64;
    constexpr int32_t kPixels = 256;  // 2 bits per pixel, 512 dots a line
    constexpr int32_t kXdpi = 300;
    constexpr int32_t kYdpi = 150;
    const TempDir dir;
    const std::string file = dir.File("two-bits.rip");
    RipFileBuilder builder(2, kBytes, 200);
    builder.Header().Width = kPixels;
    builder.Header().XDPI = kXdpi;
    builder.Header().YDPI = kYdpi;
    builder.WriteTo(file);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    CVELMORAApp app;
    ASSERT_TRUE(app.InitInstance({"velmora", file}));
    app.MainFrame()->resize(480, 360);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainFrame()));
    CVELMORAView* view = app.View();
    ASSERT_TRUE(view->SetState({0, 0, 1.0f}));

    // Two moves for the same reason as in PointAt, which belongs to the fixture this test does
    // without.
    QTest::mouseMove(view, QPoint(301, 38));
    QTest::mouseMove(view, QPoint(301, 37));
    const auto& readout = app.MainFrame()->Readout()->Current();
    ASSERT_TRUE(readout.has_value());
    ASSERT_EQ(readout->x, 301);
    const double xMm = *LiteralAcrossMillimetres(301, kXdpi, kBytes, kPixels);  // 12.74 mm
    const double yMm = *LiteralDownMillimetres(37, kYdpi);                      // 6.27 mm
    // Both values are optional and are read through a pointer below, so a missing one has to end
    // the test here.
    ASSERT_TRUE(readout->xMm && readout->yMm);
    EXPECT_DOUBLE_EQ(*readout->xMm, xMm);
    EXPECT_DOUBLE_EQ(*readout->yMm, yMm);
    const QString pane = app.MainFrame()->ReadoutPane()->FullText();
    EXPECT_TRUE(pane.contains(QStringLiteral("%1, %2 mm").arg(xMm, 0, 'f', 2).arg(yMm, 0, 'f', 2)))
        << pane.toStdString();

    app.MainFrame()->Action(ID_VIEW_RULERS)->trigger();
    ViewPane* rulers = app.MainFrame()->Pane();
    // 96 is a multiple of 8, so the picture starts exactly at the origin and the sum below needs
    // no rounding to a byte.
    for (const ViewState& state : {ViewState{0, 0, 1.0f}, ViewState{96, 40, 4.0f}}) {
        SCOPED_TRACE(state.m_zoom);
        ASSERT_TRUE(view->SetState(state));
        for (const bool across : {true, false}) {
            ViewRuler* ruler = across ? rulers->TopRuler() : rulers->LeftRuler();
            ASSERT_TRUE(ruler->InMillimetres());
            const auto ticks = ruler->LabelledTicks(400);
            ASSERT_GE(ticks.size(), 2u);
            for (const auto& tick : ticks) {
                // The tick's value is the millimetres of the dot (line) at its pixel.
                const double at =
                    (across ? state.m_originX : state.m_originY) + tick.pixel / state.m_zoom;
                const double mm = across ? *LiteralAcrossMillimetres(at, kXdpi, kBytes, kPixels)
                                         : *LiteralDownMillimetres(at, kYdpi);
                EXPECT_NEAR(tick.value, mm, 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace velmora::test
