// The ink statistics dock on real widgets: its figures are the literal count's (and so the
// command line's), it counts in the background and can be cancelled, keeps its settings, and
// its hot spots and the Shift-drag region work with the view.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "fake_user_interaction.h"
#include "gui/velmora_program.h"
#include "literal_stats.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "stats/ink_report.h"
#include "stats/ink_stats_panel.h"
#include "stats/view_marks.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

QString g_settingsPath;

QSettings TestSettings() {
    return QSettings(g_settingsPath, QSettings::IniFormat);
}

class InkStatsPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_settingsPath = QString::fromStdString(m_dir.File("settings.ini"));
        RipFileBuilder builder(4, 20, 120);  // 160 x 120 dots
        builder.Header().XDPI = 0;           // 64 x 64 windows
        builder.FillRandom(3, 0.3);
        for (int c = 0; c < 4; ++c)
            for (int y = 70; y < 110; ++y)
                for (int x = 90; x < 150; ++x)
                    builder.SetDot(c, y, x);
        builder.WriteTo(m_path);
    }

    // Waits for the count that opening or a change started.
    static void WaitForCount(InkStatsPanel& panel) {
        QSignalSpy finished(&panel, &InkStatsPanel::CountFinished);
        if (panel.IsCounting()) {
            ASSERT_TRUE(finished.wait(120000));
        }
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("panel.rip");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
};

TEST_F(InkStatsPanelTest, CountsTheOpenedFileAsTheCommandLineDoes) {
    InkStatsPanel panel(m_doc, &TestSettings);
    EXPECT_FALSE(panel.WholeFileCounts());
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    WaitForCount(panel);
    ASSERT_TRUE(panel.WholeFileCounts());
    EXPECT_EQ(*panel.WholeFileCounts(), LiteralCountInk(m_path, panel.Settings()));

    const ProgramRun cli = RunVelmora({QStringLiteral("--report"), QString::fromStdString(m_path),
                                       QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    panel.findChild<QPushButton*>(QStringLiteral("copy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), cli.out);

    const QString exported = QString::fromStdString(m_dir.File("report.json"));
    ASSERT_TRUE(panel.ExportReport(exported));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              InkReportJson(*panel.WholeFileCounts(), panel.Settings()));
}

// The dock calls slots 8 to 11 what the command line calls them.
TEST_F(InkStatsPanelTest, UnnamedSlotsGoByTheirNumberCountedFromOne) {
    RipFileBuilder(12, 2, 4).WriteTo(m_path);
    InkStatsPanel panel(m_doc, &TestSettings);
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    WaitForCount(panel);
    auto* table = panel.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 12);
    const QStringList expected = {"K",  "C",  "M", "Y",  "LC", "LM",
                                  "R1", "R2", "9", "10", "11", "12"};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(table->item(c, 0)->text(), expected[c]);
}

TEST_F(InkStatsPanelTest, TheLoadCountsTheVisibleChannelsOnly) {
    m_doc.m_channelVisible[0] = 0;
    InkStatsPanel panel(m_doc, &TestSettings);
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    WaitForCount(panel);
    ASSERT_TRUE(panel.WholeFileCounts());
    EXPECT_FALSE(panel.Settings().tacChannels[0]);
    EXPECT_EQ(*panel.WholeFileCounts(), LiteralCountInk(m_path, panel.Settings()));
}

TEST_F(InkStatsPanelTest, CancelStopsTheCountAndKeepsNoFigures) {
    // A sparse file of 0.5 GB takes long enough to be cancelled while it runs.
    const std::string large = m_dir.File("large.rip");
    RipFileBuilder head(12, 4000, 1);
    head.Header().Height = 11000;
    std::vector<uint8_t> bytes = head.Bytes();
    bytes.resize(RIP_HEADER_SIZE);
    WriteWholeFile(large, bytes);
    ASSERT_EQ(::truncate(large.c_str(), RIP_HEADER_SIZE + int64_t{11000} * 12 * 4000), 0);
    InkStatsPanel panel(m_doc, &TestSettings);
    QSignalSpy finished(&panel, &InkStatsPanel::CountFinished);
    ASSERT_TRUE(m_doc.OpenRipFile(large));
    ASSERT_TRUE(panel.IsCounting());
    panel.Cancel();
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_FALSE(panel.WholeFileCounts());
    panel.Recount();
    WaitForCount(panel);
    EXPECT_TRUE(panel.WholeFileCounts());
}

TEST_F(InkStatsPanelTest, KeepsItsSettingsBetweenRuns) {
    {
        InkStatsPanel panel(m_doc, &TestSettings);
        auto* drops = panel.findChild<QLineEdit*>();
        drops->setText(QStringLiteral("K=3,6 M=2.5"));
        Q_EMIT drops->editingFinished();
        auto spins = panel.findChildren<QDoubleSpinBox*>();
        ASSERT_EQ(spins.size(), 2);
        spins[0]->setValue(1.25);  // calibration
        spins[1]->setValue(120);   // limit
        Q_EMIT spins[1]->editingFinished();
    }
    InkStatsPanel again(m_doc, &TestSettings);
    EXPECT_EQ(again.Settings().dropPicolitres[0], (std::vector<double>{3, 6}));
    EXPECT_EQ(again.Settings().dropPicolitres[2], (std::vector<double>{2.5}));
    EXPECT_EQ(again.Settings().calibration, 1.25);
    EXPECT_EQ(again.Settings().tacLimitPercent, 120);
}

TEST_F(InkStatsPanelTest, AHotSpotMovesTheViewThereAndTheShiftDragCountsARegion) {
    QSettings(g_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("InkStats/LimitPercent"), 100);
    CVELMORAView view(m_doc);
    view.resize(60, 40);
    view.show();
    ViewMarks marks(view);
    InkStatsPanel panel(m_doc, &TestSettings);
    QObject::connect(&panel, &InkStatsPanel::HotSpotChosen, &marks, &ViewMarks::ShowHotSpot);
    QObject::connect(&marks, &ViewMarks::RegionSelected, &panel, &InkStatsPanel::SetRegion);
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    WaitForCount(panel);
    ASSERT_TRUE(panel.WholeFileCounts());
    ASSERT_FALSE(panel.WholeFileCounts()->hotspots.empty());
    const HotSpot& first = panel.WholeFileCounts()->hotspots.front();

    auto* list = panel.findChildren<QListWidget*>().front();
    ASSERT_GT(list->count(), 0);
    Q_EMIT list->itemClicked(list->item(0));
    const QRect box(static_cast<int>(first.box.x), static_cast<int>(first.box.y),
                    static_cast<int>(first.box.width), static_cast<int>(first.box.height));
    EXPECT_EQ(marks.HotSpot(), std::optional<QRect>(box));
    // The box's centre is in the middle of the 60 x 40 window.
    EXPECT_EQ(view.State().m_originX, box.x() + box.width() / 2 - 30);
    EXPECT_EQ(view.State().m_originY, box.y() + box.height() / 2 - 20);

    QSignalSpy selected(&marks, &ViewMarks::RegionSelected);
    const QPoint from(5, 4);
    const QPoint to(25, 14);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, to);
    ASSERT_EQ(selected.count(), 1);
    const QRect region = selected.front().front().toRect();
    // The picture, and the readout with it, starts at the origin's byte.
    EXPECT_EQ(region.topLeft(),
              QPoint(view.State().m_originX / 8 * 8 + 5, view.State().m_originY + 4));
    EXPECT_EQ(region.size(), QSize(21, 11));
    QTRY_VERIFY(panel.RegionCounts().has_value());
    // The dock's region shows figures alone: the checks are the whole file's.
    InkSettings regionSettings = panel.Settings();
    regionSettings.fileChecks = false;
    EXPECT_EQ(*panel.RegionCounts(),
              LiteralCountInk(m_path, regionSettings,
                              DotRect{region.x(), region.y(), region.width(), region.height()}));
}

}  // namespace
}  // namespace velmora::test
