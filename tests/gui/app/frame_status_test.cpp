/*
 * Checks what the main frame shows around the view: the zoom, readout and damage panes of the
 * status bar, the docks, the window a later run restores, and the folders and names the file
 * dialogs propose. The fixture starts the application and waits for its window; the tests then
 * trigger actions or move the mouse and read the widgets. The readout and the ink count arrive
 * later, so the tests wait for them with QTRY_VERIFY. The tests of a later run close the first
 * frame before they build a NextRun, a second application object in the same process.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <filesystem>

#include "app/main_frame.h"
#include "app/program_settings.h"
#include "app/velmora_app.h"
#include "app_test_support.h"
#include "probe/readout_dock.h"
#include "res/resource.h"
#include "rip/rip_header.h"
#include "rip_file_builder.h"
#include "stats/ink_stats_panel.h"
#include "view/velmora_view.h"
#include "view/view_pane.h"
#include "widgets/eliding_label.h"

namespace velmora::test {
namespace {

class FrameStatusTest : public AppTest {
  protected:
    // The tests read geometry and visibility and send mouse moves, which mean nothing before the
    // window is on the screen.
    void SetUp() override {
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    // The cast is unchecked, so the id must be that of a dock, not of a toolbar.
    QDockWidget* Dock(int32_t id) { return static_cast<QDockWidget*>(Frame().Bar(id)); }
    // An 8-channel page whose every dot of line 3 is set.
    std::string WriteEightChannels(const std::string& name) {
        // 8 channels of 64 bytes a line and 40 lines; 64 bytes hold 512 dots, the range of the
        // inner loop.
        RipFileBuilder builder(8, 64, 40);
        for (int32_t c = 0; c < 8; ++c)
            for (int32_t x = 0; x < 512; ++x)
                builder.SetDot(c, 3, x);
        const std::string path = m_dir.File(name);
        builder.WriteTo(path);
        return path;
    }
    // Two moves, the first one pixel to the right: the second is then a change of position even if
    // the pointer already stood on `pixel`.
    void PointAt(QPoint pixel) {
        QTest::mouseMove(m_app.View(), pixel + QPoint(1, 0));
        QTest::mouseMove(m_app.View(), pixel);
    }
};

// The ratios are powers of two, which a float holds exactly, so the percentages come out without
// rounding: 1/64 is 1.5625%.
TEST(ZoomTextTest, TellsTheRatioAndThePercentage) {
    const struct {
        float zoom;
        const char* text;
    } cases[] = {{1.0f / 64, "1:64 (1.5625%)"}, {1.0f / 16, "1:16 (6.25%)"},
                 {0.5f, "1:2 (50%)"},           {1.0f, "1:1 (100%)"},
                 {4.0f, "4:1 (400%)"},          {64.0f, "64:1 (6400%)"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomText(c.zoom), QString::fromUtf8(c.text)) << c.zoom;
}

// The zoom changes in two ways, by the command and by setting the view's state directly, and the
// pane must follow both.
TEST_F(FrameStatusTest, TheZoomStandsInTheStatusBarAndTheNavigatorsCaption) {
    ASSERT_TRUE(m_app.OpenDocumentFile(WriteEightChannels("page.rip")));
    EXPECT_EQ(Frame().ZoomPane()->text(), QStringLiteral("1:1 (100%)"));
    Frame().Action(ID_ZOOM_IN)->trigger();
    EXPECT_EQ(Frame().ZoomPane()->text(), QStringLiteral("2:1 (200%)"));
    EXPECT_EQ(Dock(ID_VIEW_OVERVIEW)->windowTitle(), QStringLiteral("概览  2:1 (200%)"));
    ASSERT_TRUE(m_app.View()->SetState({0, 0, 1.0f / 16}));
    EXPECT_EQ(Frame().ZoomPane()->text(), QStringLiteral("1:16 (6.25%)"));
    EXPECT_TRUE(Frame().ZoomPane()->isVisible());
}

// A narrow window on an 8-channel file: the readout's line is longer than the status bar.
TEST_F(FrameStatusTest, TheReadoutPaneShowsWhatFitsAndAllOfItAsTheTooltip) {
    Frame().resize(600, 480);
    // Taken after the resize, because the window may not get just the 600 x 480 asked for. The
    // long line set later must leave this size as it is.
    const QSize size = Frame().size();
    ASSERT_TRUE(m_app.OpenDocumentFile(WriteEightChannels("page.rip")));
    PointAt(QPoint(300, 3));
    QTRY_VERIFY(Frame().ReadoutPane()->FullText().contains(QStringLiteral("R2")));
    // Lets the layout settle around the new text before any geometry is read.
    QApplication::processEvents();
    const QString full = Frame().Readout()->Summary();
    ElidingLabel* pane = Frame().ReadoutPane();
    EXPECT_EQ(pane->FullText(), full);
    EXPECT_EQ(Frame().size(), size);
    // Every pane lies inside the status bar, the zoom's too.
    const QRect bar = Frame().statusBar()->rect();
    EXPECT_TRUE(bar.contains(pane->geometry())) << pane->geometry().right();
    EXPECT_TRUE(bar.contains(Frame().ZoomPane()->geometry()));
    // Shows that the line really doesn't fit; otherwise the checks of the shortened text would
    // prove nothing.
    EXPECT_GE(pane->fontMetrics().horizontalAdvance(full), pane->contentsRect().width());
    EXPECT_TRUE(pane->text().endsWith(QStringLiteral("…")));
    // Without its last character, the ellipsis, the shown text must be the beginning of the full
    // line: it is cut at the right end only.
    EXPECT_TRUE(full.startsWith(pane->text().chopped(1)));
    EXPECT_EQ(pane->toolTip(), full);
    // A line that fits is shown whole, without a tooltip.
    pane->SetFullText(QStringLiteral("x"));
    EXPECT_EQ(pane->text(), QStringLiteral("x"));
    EXPECT_TRUE(pane->toolTip().isEmpty());
}

TEST_F(FrameStatusTest, TheReadoutDockWrapsEachChannelsLineToItsWidth) {
    ASSERT_TRUE(m_app.OpenDocumentFile(WriteEightChannels("page.rip")));
    Frame().Action(ID_VIEW_READOUT)->trigger();
    QDockWidget* dock = Dock(ID_VIEW_READOUT);
    Frame().resizeDocks({dock}, {200}, Qt::Horizontal);
    PointAt(QPoint(300, 3));
    auto* text = dock->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    QTRY_VERIFY(text->toPlainText().contains(QStringLiteral("R2")));
    QApplication::processEvents();
    // No room to scroll sideways means that no line reaches past the editor's edge.
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    // The second line alone, measured unwrapped, is wider than the editor, so the missing scroll
    // range comes from wrapping and not from short lines. Wrapping adds no newline to the plain
    // text, so the split still gives whole lines.
    EXPECT_LT(text->width(), text->fontMetrics().horizontalAdvance(
                                 text->toPlainText().split(QLatin1Char('\n')).at(1)));
}

// What the file's length says against its header is told at once, until another file opens.
TEST_F(FrameStatusTest, TheDamageOfTheFileShownStandsInTheStatusBar) {
    RipFileBuilder builder(2, 512, 1000);  // a complete file: header and 2 x 512 x 1000 bytes
    // The header and 1 024 000 bytes of dots. The cases below write the same page at this length,
    // 5 bytes shorter and 7 bytes longer.
    const int64_t complete = RIP_HEADER_SIZE + 2 * 512 * 1000;
    const struct {
        const char* name;
        int64_t length;
        const char* damage;
    } cases[] = {
        {"complete", complete, ""},
        {"short", complete - 5, "文件不完整：数据在字节 %1 处结束"},
        {"trailing", complete + 7, "文件末尾多出 7 字节"},
    };
    // The cases share one window, so each opening must replace what the file before it left in the
    // pane.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(std::string(c.name) + ".rip");
        builder.WriteTo(path, c.length);
        ASSERT_TRUE(m_app.OpenDocumentFile(path));
        QString expected = QString::fromUtf8(c.damage);
        if (expected.contains(QStringLiteral("%1"))) {
            // 1 024 059: a space before each group of three digits from the right.
            const QString digits = QString::number(c.length);
            QString grouped;
            for (qsizetype i = 0; i < digits.size(); ++i) {
                // For "1024059", 7 digits, the spaces go before index 1 and index 4, where 6 and 3
                // digits remain. The test of i keeps a space from leading a number whose digit
                // count is a multiple of three.
                if (i > 0 && (digits.size() - i) % 3 == 0)
                    grouped += QLatin1Char(' ');
                grouped += digits[i];
            }
            expected = expected.arg(grouped);
        }
        EXPECT_EQ(Frame().DamagePane()->FullText(), expected);
        // With nothing to tell, the pane is hidden, not just empty.
        EXPECT_EQ(Frame().DamagePane()->isVisible(), !expected.isEmpty());
    }
}

TEST_F(FrameStatusTest, PaddingDotsAreToldOnceTheInkCountHasThem) {
    // 4 bytes a line hold 32 dots, of which the width set below leaves the first 20 to the image.
    // Of the three dots set, 25 and 31 lie in the padding and 3 does not, hence the count of 2
    // expected.
    RipFileBuilder builder(2, 4, 3);
    builder.Header().Width = 20;  // dots 20 to 31 of each line are padding
    builder.SetDot(0, 0, 25);
    builder.SetDot(1, 2, 31);
    builder.SetDot(1, 2, 3);
    const std::string path = m_dir.File("padded.rip");
    builder.WriteTo(path);
    auto* panel = Frame().findChild<InkStatsPanel*>();
    ASSERT_NE(panel, nullptr);
    // The spy is connected before the file opens, so that it can't miss the end of a quick count.
    QSignalSpy finished(panel, &InkStatsPanel::CountFinished);
    ASSERT_TRUE(m_app.OpenDocumentFile(path));
    QTRY_VERIFY(!finished.isEmpty());
    EXPECT_EQ(Frame().DamagePane()->FullText(), QStringLiteral("行尾填充中有 2 个点"));
    EXPECT_TRUE(Frame().DamagePane()->isVisible());
    ASSERT_TRUE(m_app.OpenDocumentFile(WriteEightChannels("sound.rip").c_str()));
    // Read right after the opening, without waiting for the new count: the old file's message must
    // go with the old file.
    EXPECT_TRUE(Frame().DamagePane()->FullText().isEmpty());
    EXPECT_FALSE(Frame().DamagePane()->isVisible());
}

// The next run's window, as this one left it.
class NextRun {
  public:
    // The frame before must have been closed already, for this start reads what it left. The
    // checks are EXPECT because gtest's ASSERT macros can't be used in a constructor.
    NextRun() {
        EXPECT_TRUE(m_app.InitInstance({"velmora"}));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_app.MainFrame()));
        QApplication::processEvents();
    }
    CMainFrame* operator->() { return m_app.MainFrame(); }

  private:
    CVELMORAApp m_app;
};

TEST_F(FrameStatusTest, TheNextRunFindsTheWindowWhereThisOneLeftIt) {
    Frame().resize(700, 500);
    Frame().move(40, 30);
    Frame().close();
    {
        // The block ends this run before the third begins; three runs in all hand on the window,
        // first its size and place, then its maximised state.
        NextRun next;
        EXPECT_EQ(next->size(), QSize(700, 500));
        EXPECT_EQ(next->pos(), QPoint(40, 30));
        next->showMaximized();
        // The window system may maximise with a delay. Closing waits for it, so that the window is
        // maximised when it closes.
        QTRY_VERIFY(next->isMaximized());
        next->close();
    }
    NextRun maximised;
    EXPECT_TRUE(maximised->isMaximized());
}

// Docks made wide in a large window leave the view room in a smaller one.
TEST_F(FrameStatusTest, ARestoredLayoutIsFittedToTheWindowItLandsIn) {
    Frame().resize(1590, 720);
    Frame().Action(ID_VIEW_INK_STATS)->trigger();
    Frame().Action(ID_VIEW_READOUT)->trigger();
    QApplication::processEvents();
    // Puts the two docks side by side, so that their widths add up instead of sharing one column.
    // The events are processed between the steps because each step builds on the layout of the one
    // before.
    Frame().splitDockWidget(Dock(ID_VIEW_INK_STATS), Dock(ID_VIEW_READOUT), Qt::Horizontal);
    QApplication::processEvents();
    Frame().resizeDocks({Dock(ID_VIEW_INK_STATS), Dock(ID_VIEW_READOUT)}, {600, 600},
                        Qt::Horizontal);
    QApplication::processEvents();
    // Guards the set-up: the docks together must be wider than the whole next window, which is
    // asserted to be under 1000 below.
    ASSERT_GT(Dock(ID_VIEW_INK_STATS)->width() + Dock(ID_VIEW_READOUT)->width(), 1000);
    // Closing comes before the geometry is removed, or the close could write it again. Only that
    // key goes; the docks' layout stays stored.
    Frame().close();
    // The next window is the size the platform gives, not this one's.
    OpenProgramSettings().remove(QStringLiteral("Frame/Geometry"));
    NextRun next;
    ASSERT_LT(next->width(), 1000);
    EXPECT_FALSE(next->Bar(ID_VIEW_INK_STATS)->isHidden());
    // The docks are still open, yet the view must have at least half of the window's width.
    EXPECT_GE(next->Pane()->width(), next->width() / 2);
}

TEST_F(FrameStatusTest, TheDifferencesDockComesBackOnlyWithAComparison) {
    Frame().Action(ID_VIEW_DIFFERENCES)->trigger();
    // The dock was showing when the frame closed, so if it is hidden in the next run, which has no
    // comparison, the restoring decided that.
    ASSERT_FALSE(Frame().Bar(ID_VIEW_DIFFERENCES)->isHidden());
    Frame().close();
    NextRun next;
    EXPECT_TRUE(next->Bar(ID_VIEW_DIFFERENCES)->isHidden());
}

TEST_F(FrameStatusTest, OpenAndCompareStartInTheFolderOfTheFileShown) {
    const QDir folder(ToQString(m_dir.File("pages")));
    // mkpath with "." creates the folder itself, which the builder needs to write into.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const std::string a = WriteEightChannels("pages/a.rip");
    ASSERT_TRUE(m_app.OpenDocumentFile(a));
    SeenModal open;
    // The answer is arranged before the trigger, because the trigger returns only when the modal
    // dialog has closed. The empty path chooses no file; only the dialog's folder matters here.
    AnswerFileDialog(QString(), &open);
    Frame().Action(ID_FILE_OPEN)->trigger();
    ASSERT_TRUE(open.shown);
    EXPECT_EQ(open.fileDialogFolder, folder.absolutePath());
    // A fresh record, so that what the first dialog left can't pass for the second's.
    SeenModal compare;
    AnswerFileDialog(QString(), &compare);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    ASSERT_TRUE(compare.shown);
    EXPECT_EQ(compare.caption, QStringLiteral("比较"));
    EXPECT_EQ(compare.fileDialogFolder, folder.absolutePath());
}

// The report is proposed under the file's name beside it, then in the folder of the last
// report; a name typed without a suffix gets ".json".
TEST_F(FrameStatusTest, TheReportIsProposedByTheFilesNameInTheLastReportsFolder) {
    const std::string page = WriteEightChannels("page.rip");
    auto* panel = Frame().findChild<InkStatsPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(m_app.OpenDocumentFile(page));
    // The report is asked for only once the whole file has been counted.
    QTRY_VERIFY(panel->WholeFileCounts().has_value());
    Frame().Action(ID_VIEW_INK_STATS)->trigger();
    QPushButton* exportButton = nullptr;
    // The button is found by the start of its label, so the window must be in Chinese here.
    for (QPushButton* button : panel->findChildren<QPushButton*>()) {
        if (button->text().startsWith(QStringLiteral("导出报告")))
            exportButton = button;
    }
    ASSERT_NE(exportButton, nullptr);
    const QDir reports(ToQString(m_dir.File("reports")));
    ASSERT_TRUE(reports.mkpath(QStringLiteral(".")));

    SeenModal first;
    AnswerFileDialog(reports.filePath(QStringLiteral("typed")), &first);
    exportButton->click();
    ASSERT_TRUE(first.shown);
    EXPECT_EQ(first.fileDialogProposal, ToQString(m_dir.File("page.report.json")));
    EXPECT_TRUE(QFileInfo::exists(reports.filePath(QStringLiteral("typed.json"))));
    // The suffix is part of the one name written; no second file may appear under the name as
    // typed.
    EXPECT_FALSE(QFileInfo::exists(reports.filePath(QStringLiteral("typed"))));

    SeenModal second;
    AnswerFileDialog(QString(), &second);
    exportButton->click();
    ASSERT_TRUE(second.shown);
    // The folder is that of the last report, but the name comes from the file shown again, not
    // from "typed".
    EXPECT_EQ(second.fileDialogProposal, reports.filePath(QStringLiteral("page.report.json")));
}

}  // namespace
}  // namespace velmora::test
