/*
 * Exercises compare mode with a real document, view and dock but without the application around
 * them. Two files that differ in four known dots are written; the first is opened, the second
 * entered for comparison, and the pictures the view draws are held against ones composed by
 * reference code from the same files and settings. Comparing and searching run in the background,
 * so the tests wait, with events still being processed, until the job has reported. The panel
 * tests at the end need no files and feed the dock panel by hand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "app/dock_factories.h"
#include "compare/compare_mode.h"
#include "compare/difference_panel.h"
#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "literal_compare.h"
#include "literal_reference.h"
#include "picture_assertion.h"
#include "probe/readout_dock.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "stats/view_marks.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// Compare mode in a frame of its own, with the document, view and dock the main frame gives
// it; the main frame's part is in compare_menu_test.cpp.
class CompareModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three channels, 30 bytes or 240 dots a line, 2000 lines. Filling with the same arguments
        // gives the same dots again, which a later test uses to rebuild A.
        RipFileBuilder a(3, 30, 2000);
        a.FillRandom(5, 0.2);
        a.WriteTo(m_dir.File("a.rip"));
        RipFileBuilder b = a;
        // B is A with single dots of channel 1 inverted. The dot at x sits in byte x / 8 at bit 7
        // − x % 8: for x = 200 byte 25, bit 7; for x = 239 byte 29, bit 0.
        for (const DotPlace& p : kChanged)
            b.SetDot(1, p.y, p.x, !((a.GetByte(1, p.y, p.x / 8) >> (7 - p.x % 8)) & 1));
        b.WriteTo(m_dir.File("b.rip"));
        ASSERT_TRUE(m_doc.OpenRipFile(m_dir.File("a.rip")));
        m_view = new CVELMORAView(m_doc, &m_frame);
        m_frame.setCentralWidget(m_view);
        auto* dock = new QDockWidget(&m_frame);
        m_panel = new DifferencePanel(dock);
        dock->setWidget(m_panel);
        m_frame.addDockWidget(Qt::RightDockWidgetArea, dock);
        m_compare = std::make_unique<CompareMode>(*m_view, *m_panel, dock, m_frame);
        FollowComparePicture(*m_compare, *m_view);
        m_view->resize(600, 500);
    }

    // Every job has reported before the frame goes.
    void TearDown() override {
        QTRY_VERIFY_WITH_TIMEOUT(!Compare().Comparison().IsRunning(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!Compare().IsSearching(), 10000);
    }

    // F3, and the search it starts off the GUI thread run to its end.
    void Next() {
        Compare().Action(ID_COMPARE_NEXT)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!Compare().IsSearching(), 10000);
    }

    CVELMORAView& View() { return *m_view; }
    CompareMode& Compare() { return *m_compare; }
    DifferencePanel& Panel() { return *m_panel; }

    // As 比较… does once its file dialog has chosen b.rip.
    void EnterWithB() { ASSERT_TRUE(Compare().Enter(m_dir.File("b.rip"))); }

    // What the view draws now, as every target gets it.
    PixelCanvas Shown() {
        QImage image(View().ClientSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        View().OnDraw(painter);
        painter.end();
        return CanvasOf(image);
    }

    // Read from the document at the time of the call. Expected() uses them for either file,
    // because B is drawn with the channels and offsets of A.
    ReferenceDocSettings SettingsOfA() {
        const CVELMORADoc& doc = m_doc;
        ReferenceDocSettings settings;
        settings.channelVisible = doc.m_channelVisible;
        settings.viewOffsetX = doc.m_viewOffsetX;
        settings.viewOffsetY = doc.m_viewOffsetY;
        return settings;
    }

    PixelCanvas Expected(const std::string& name) {
        const QSize client = View().ClientSize();
        return ReferenceCompose(m_dir.File(name), SettingsOfA(), View().State(), client.width(),
                                client.height());
    }

    PixelCanvas ExpectedDifference() {
        const QSize client = View().ClientSize();
        ChannelLayout layout;
        layout.visible = m_doc.m_channelVisible;
        layout.offsetX = m_doc.m_viewOffsetX;
        layout.offsetY = m_doc.m_viewOffsetY;
        return ReferenceDifferenceCompose(m_dir.File("a.rip"), m_dir.File("b.rip"), layout,
                                          View().State(), client.width(), client.height());
    }

    // As x and y, in line order, the order in which the search has to find them. The last is the
    // final dot of the final line. No two share an 8 × 8 block, which the test at 1/8 zoom needs.
    static constexpr DotPlace kChanged[] = {{3, 1}, {200, 40}, {7, 1500}, {239, 1999}};

    TempDir m_dir;
    FakeUserInteraction m_ui;
    // Declared before m_frame and so destroyed after it: the view is made with this document and
    // is deleted by the frame.
    CVELMORADoc m_doc{m_ui};
    QMainWindow m_frame;
    CVELMORAView* m_view = nullptr;
    DifferencePanel* m_panel = nullptr;
    std::unique_ptr<CompareMode> m_compare;  // goes before the frame
};

TEST_F(CompareModeTest, ComparingShowsTheDifferencesAndBothNames) {
    EnterWithB();
    EXPECT_EQ(Compare().Shows(), CompareMode::Showing::kDifference);
    EXPECT_TRUE(SamePicture(Shown(), ExpectedDifference(), "difference"));
    // The frame is not shown in these tests, so isVisible() would be false for everything in it;
    // isVisibleTo() tells whether the widget would appear along with the frame.
    EXPECT_TRUE(Compare().ToolBar()->isVisibleTo(&m_frame));
    EXPECT_TRUE(Compare().StatusPane()->isVisibleTo(&m_frame));
    EXPECT_TRUE(Compare().StatusPane()->text().contains("a.rip"));
    EXPECT_TRUE(Compare().StatusPane()->text().contains("b.rip"));
    Compare().UpdateActions(nullptr);
    EXPECT_TRUE(Compare().Action(ID_COMPARE_NEXT)->isEnabled());
}

TEST_F(CompareModeTest, EachShowingDrawsItsPictureWithTheLayoutOfA) {
    EnterWithB();
    CVELMORADoc& doc = m_doc;
    // A different setting for each of the three channels: one hidden, one moved across, one moved
    // in the line direction. B's picture must follow them too, although they are set on the
    // document that holds A.
    doc.m_channelVisible[0] = 0;
    doc.m_viewOffsetX[1] = 4;
    doc.m_viewOffsetY[2] = -3;
    ViewState state = View().State();
    state.m_zoom = 2.0f;
    state.m_originX = 9;
    View().SetState(state);

    Compare().Action(ID_COMPARE_SHOW_B)->trigger();
    EXPECT_TRUE(SamePicture(Shown(), Expected("b.rip"), "B"));
    Compare().Action(ID_COMPARE_SHOW_A)->trigger();
    EXPECT_TRUE(SamePicture(Shown(), Expected("a.rip"), "A"));
    Compare().Action(ID_COMPARE_DIFFERENCE)->trigger();
    EXPECT_TRUE(SamePicture(Shown(), ExpectedDifference(), "difference"));
}

// Zoomed out, every changed dot shows on the pixel of its block, the last dot of a line under
// the marker's column too, in the red or blue of the file that holds it.
TEST_F(CompareModeTest, TheDifferenceShowsEveryChangedDotZoomedOut) {
    EnterWithB();
    ViewState state = View().State();
    // Pixel (x / 8, y / 8) now stands for a block of 8 × 8 dots: (200, 40) shows at (25, 5) and
    // (239, 1999) at (29, 249).
    state.m_zoom = 0.125f;
    View().SetState(state);
    const PixelCanvas shown = Shown();
    EXPECT_TRUE(SamePicture(shown, ExpectedDifference(), "difference at 1/8"));
    // Built again with the arguments of SetUp to learn what A holds at each place. Where A has the
    // dot set, the inversion cleared it in B, so it belongs to A alone.
    RipFileBuilder a(3, 30, 2000);
    a.FillRandom(5, 0.2);
    for (const DotPlace& p : kChanged) {
        const bool inA =
            ((a.GetByte(1, p.y, static_cast<int32_t>(p.x / 8)) >> (7 - p.x % 8)) & 1) != 0;
        EXPECT_EQ(shown.GetPixel(static_cast<int32_t>(p.x / 8), p.y / 8),
                  inA ? kOnlyAColour : kOnlyBColour)
            << p.x << "," << p.y;
    }
}

TEST_F(CompareModeTest, BlinkAlternatesAndTheSpaceBarFlips) {
    EnterWithB();
    Compare().Action(ID_COMPARE_BLINK)->trigger();
    EXPECT_FALSE(Compare().ShowsB());
    EXPECT_TRUE(SamePicture(Shown(), Expected("a.rip"), "blink, first A"));
    // The picture changes by itself, so the test waits for each turn, up to 2 seconds, and checks
    // that it comes back to A as well.
    QTRY_VERIFY_WITH_TIMEOUT(Compare().ShowsB(), 2000);
    EXPECT_TRUE(SamePicture(Shown(), Expected("b.rip"), "blink, then B"));
    QTRY_VERIFY_WITH_TIMEOUT(!Compare().ShowsB(), 2000);

    Compare().Action(ID_COMPARE_SHOW_A)->trigger();
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_EQ(Compare().Shows(), CompareMode::Showing::kB);
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_EQ(Compare().Shows(), CompareMode::Showing::kA);
}

TEST_F(CompareModeTest, TheDockListsTheFiguresAndAClickedPlaceIsCentred) {
    EnterWithB();
    QTRY_VERIFY_WITH_TIMEOUT(!Compare().Comparison().IsRunning(), 10000);
    const CompareResult expected =
        ReferenceCompare(m_dir.File("a.rip"), m_dir.File("b.rip"), CompareOptions{});
    QTableWidget* figures = Panel().Figures();
    ASSERT_EQ(figures->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Columns 1 to 3 are the counts of differing dots, dots in A alone and dots in B alone.
        // Channels 0 and 2 are the same in both files, so their rows hold zeros.
        EXPECT_EQ(figures->item(row, 1)->text().toLongLong(), expected.channels[row].differing);
        EXPECT_EQ(figures->item(row, 2)->text().toLongLong(), expected.channels[row].onlyA);
        EXPECT_EQ(figures->item(row, 3)->text().toLongLong(), expected.channels[row].onlyB);
    }
    // The box around the changed dots, from smallest x and y to largest: x is among 3, 7, 200 and
    // 239, y among 1, 40, 1500 and 1999.
    EXPECT_EQ(figures->item(1, 4)->text(), "3,1 – 239,1999");
    QListWidget* places = Panel().Places();
    ASSERT_EQ(places->count(), 4);
    EXPECT_TRUE(Panel().CancelButton()->isHidden());

    QListWidgetItem* item = places->item(1);  // (200, 40)
    const QRect rect = places->visualItemRect(item);
    QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, rect.center());
    const QSize client = View().ClientSize();
    // The place goes to the middle, but the origin stops at 0: in a client 600 wide, 200 − 300
    // would be negative.
    EXPECT_EQ(View().State().m_originX, std::max(0, 200 - client.width() / 2));
    EXPECT_EQ(View().State().m_originY, std::max(0, 40 - client.height() / 2));
}

TEST_F(CompareModeTest, NextDifferenceGoesFromPlaceToPlaceInLineOrder) {
    EnterWithB();
    // The first place leaves the origin at 0, so a search that began at the origin each time would
    // find (3, 1) again; it has to go on from the last place found.
    for (const DotPlace& place : kChanged) {
        Next();
        const QSize client = View().ClientSize();
        EXPECT_EQ(View().State().m_originX, std::max<int64_t>(0, place.x - client.width() / 2));
        EXPECT_EQ(View().State().m_originY, std::max(0, place.y - client.height() / 2));
    }
    // Past the last one it says so and offers the top: No stays, Yes starts again there.
    const ViewState last = View().State();
    m_ui.yesNoAnswers = {false, true};
    Next();
    QTRY_COMPARE(m_ui.questions.size(), size_t{1});
    EXPECT_EQ(m_ui.questions.front(), "其后没有不同之处\n从头开始查找吗？");
    EXPECT_EQ(View().State().m_originX, last.m_originX);
    EXPECT_EQ(View().State().m_originY, last.m_originY);
    Next();
    // Yes starts another search, from the top, which has to end before the origin is read.
    QTRY_COMPARE(m_ui.questions.size(), size_t{2});
    QTRY_VERIFY_WITH_TIMEOUT(!Compare().IsSearching(), 10000);
    EXPECT_EQ(View().State().m_originY, 0);
    Next();
    // (200, 40) comes right after (3, 1), which shows that the search from the top stopped at the
    // first place.
    EXPECT_EQ(View().State().m_originX, std::max(0, 200 - View().ClientSize().width() / 2));

    // Moved elsewhere, the search starts from the new origin.
    ViewState moved = View().State();
    moved.m_originX = 100;
    moved.m_originY = 41;
    View().SetState(moved);
    Next();
    EXPECT_EQ(View().State().m_originY, 1500 - View().ClientSize().height() / 2);
}

// The window goes on while F3 searches; a search that is left behind moves nothing.
TEST_F(CompareModeTest, NextDifferenceSearchesWithoutHoldingTheWindow) {
    EnterWithB();
    const ViewState before = View().State();
    Compare().Action(ID_COMPARE_NEXT)->trigger();
    EXPECT_TRUE(Compare().IsSearching());
    EXPECT_FALSE(m_frame.statusBar()->currentMessage().isEmpty());
    // A second F3 meanwhile starts nothing new.
    Compare().Action(ID_COMPARE_NEXT)->trigger();
    // Compare mode is left in the middle of the search. The job may go on for a while, so the test
    // waits for its end before it checks that the view has not moved and the status message is
    // gone.
    Compare().Action(ID_COMPARE_LEAVE)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Compare().IsSearching(), 10000);
    EXPECT_EQ(View().State().m_originX, before.m_originX);
    EXPECT_EQ(View().State().m_originY, before.m_originY);
    EXPECT_TRUE(m_frame.statusBar()->currentMessage().isEmpty());
}

TEST_F(CompareModeTest, LeavingOrOpeningAnotherFileReturnsToA) {
    EnterWithB();
    Compare().Action(ID_COMPARE_LEAVE)->trigger();
    EXPECT_FALSE(Compare().Active());
    EXPECT_FALSE(Compare().ToolBar()->isVisibleTo(&m_frame));
    EXPECT_FALSE(Compare().StatusPane()->isVisibleTo(&m_frame));
    Compare().UpdateActions(nullptr);
    EXPECT_FALSE(Compare().Action(ID_COMPARE_NEXT)->isEnabled());
    EXPECT_TRUE(SamePicture(Shown(), Expected("a.rip"), "after leaving"));

    EnterWithB();
    ASSERT_TRUE(m_doc.OpenRipFile(m_dir.File("b.rip")));
    EXPECT_FALSE(Compare().Active());
    EXPECT_TRUE(SamePicture(Shown(), Expected("b.rip"), "the file opened"));
}

// Red and blue mean dots of one file alone in the difference picture: no outline takes them.
TEST_F(CompareModeTest, TheOutlinesTakeOtherColoursOverTheDifferences) {
    auto* marks = new ViewMarks(View());
    // Kept from before the comparison, because these colours must come back once a single file is
    // shown, even while compare mode is still on.
    const QColor region = marks->RegionColour();
    const QColor hotSpot = marks->HotSpotColour();
    const auto colour = [](COLORREF c) {
        return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                      static_cast<int>((c >> 16) & 0xFF));
    };
    EnterWithB();
    ASSERT_EQ(Compare().Shows(), CompareMode::Showing::kDifference);
    for (const QColor& drawn : {marks->RegionColour(), marks->HotSpotColour()}) {
        for (const COLORREF kept : {kOnlyAColour, kOnlyBColour, kBothKindsColour}) {
            const QColor meaning = colour(kept);
            // Far from each in hue or in lightness.
            EXPECT_GT(
                std::abs(drawn.hue() - meaning.hue()) + std::abs(drawn.value() - meaning.value()),
                60)
                << drawn.name().toStdString() << " against " << meaning.name().toStdString();
        }
    }
    Compare().Action(ID_COMPARE_SHOW_A)->trigger();
    EXPECT_EQ(marks->RegionColour(), region);
    EXPECT_EQ(marks->HotSpotColour(), hotSpot);
    Compare().Action(ID_COMPARE_DIFFERENCE)->trigger();
    EXPECT_TRUE(marks->OverDifferences());
    Compare().Action(ID_COMPARE_LEAVE)->trigger();
    EXPECT_FALSE(marks->OverDifferences());
}

// The readout reads the file the picture shows, where that picture puts its dots.
TEST_F(CompareModeTest, TheReadoutReadsTheFileAndTheDotsThePictureShows) {
    RipFileBuilder shortB(3, 30, 100);
    shortB.FillRandom(9, 0.5);
    shortB.WriteTo(m_dir.File("short.rip"));
    CursorReadout* readout = &ViewReadout(View());
    ASSERT_TRUE(Compare().Enter(m_dir.File("short.rip")));
    ViewState state = View().State();
    // 5 is inside byte 0. The picture of a single file starts at the byte of the origin, dot 0, so
    // pixel 20 is dot 20; the difference picture starts at dot 5 itself, so the same pixel is dot
    // 25.
    state.m_originX = 5;
    View().SetState(state);
    // Asks for the readout anew on each call, since a change of picture changes it without another
    // Track().
    const auto channelK = [&]() { return readout->Current()->channels.at(0); };

    // Line 150 lies past the end of B alone.
    readout->Track(QPoint(20, 150));
    Compare().Action(ID_COMPARE_SHOW_A)->trigger();
    ASSERT_TRUE(readout->Current());
    EXPECT_EQ(readout->Current()->x, 20);  // from the origin's byte, as the picture of A
    EXPECT_TRUE(channelK().dot.offset.has_value());
    Compare().Action(ID_COMPARE_SHOW_B)->trigger();
    EXPECT_FALSE(channelK().dot.offset.has_value());
    EXPECT_FALSE(channelK().dot.bit.has_value());

    readout->Track(QPoint(20, 40));
    const RipHeader& headerB = m_doc.m_header;  // the same widths as B's
    const auto fileB = m_doc.m_fileSystem.OpenRead(m_dir.File("short.rip"));
    const DotBit inB = ProbeDot(fileB.get(), headerB, 0, 20, 40);
    EXPECT_EQ(channelK().dot.offset, inB.offset);
    EXPECT_EQ(channelK().dot.bit, inB.bit);

    // The difference picture starts at the origin's own dot.
    Compare().Action(ID_COMPARE_DIFFERENCE)->trigger();
    EXPECT_EQ(readout->Current()->x, 25);
    EXPECT_EQ(channelK().x, 25);
    Compare().Action(ID_COMPARE_LEAVE)->trigger();
    EXPECT_EQ(readout->Current()->x, 20);
}

TEST(DifferencePanelTest, CancelAsksToStopTheComparison) {
    DifferencePanel panel;
    QSignalSpy cancel(&panel, &DifferencePanel::CancelRequested);
    panel.ShowRunning();
    // The panel itself is not shown here; isHidden() still tells a button that was hidden
    // explicitly from one that would appear with the panel.
    EXPECT_FALSE(panel.CancelButton()->isHidden());
    panel.CancelButton()->click();
    EXPECT_EQ(cancel.count(), 1);
    panel.ShowCancelled();
    EXPECT_TRUE(panel.CancelButton()->isHidden());
    EXPECT_FALSE(panel.Summary()->text().isEmpty());
}

// The dock calls slots 8 to 11 what the other docks and the command line call them.
TEST(DifferencePanelTest, UnnamedSlotsGoByTheirNumberCountedFromOne) {
    DifferencePanel panel;
    CompareResult result;
    // Slots 6 and 7 have names; the later ones show slot + 1, so slot 8 is "9". Each gets one
    // differing dot, so that every channel has a row and a place, in the same order.
    for (int32_t slot = 6; slot < 12; ++slot) {
        ChannelDifference channel;
        channel.slot = slot;
        channel.differing = channel.onlyA = 1;
        channel.bbox = std::array<int64_t, 4>{0, 0, 0, 0};
        channel.first = {{0, 0}};
        result.channels.push_back(channel);
    }
    panel.ShowResult(result);
    const QStringList expected = {"R1", "R2", "9", "10", "11", "12"};
    ASSERT_EQ(panel.Figures()->rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(panel.Figures()->item(row, 0)->text(), expected[row]);
        EXPECT_TRUE(panel.Places()->item(row)->text().contains(expected[row]));
    }
}

}  // namespace
}  // namespace velmora::test
