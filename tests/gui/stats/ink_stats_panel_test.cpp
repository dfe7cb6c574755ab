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
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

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

    // Lays the panel out until it keeps its size: a scroll area sizes its widget a round after
    // the widget's layout asks.
    static void Settle(QWidget& panel) {
        for (int round = 0; round < 10; ++round) {
            const QSize size = panel.size();
            QApplication::processEvents();
            if (round > 0 && panel.size() == size)
                return;
        }
    }

    // The panel as the dock holds it, in `scroll` at `size`, with m_path opened and counted.
    InkStatsPanel* OpenDocked(QScrollArea& scroll, QSize size) {
        auto* panel = new InkStatsPanel(m_doc, &TestSettings);
        scroll.setWidget(panel);
        scroll.setWidgetResizable(true);
        scroll.resize(size);
        scroll.show();
        EXPECT_TRUE(m_doc.OpenRipFile(m_path));
        WaitForCount(*panel);
        Settle(*panel);
        return panel;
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
    // The view zooms out until the box fits the 60 x 40 window and centres it there.
    const float zoom = view.State().m_zoom;
    EXPECT_LE(box.width() * zoom, 60);
    EXPECT_LE(box.height() * zoom, 40);
    EXPECT_TRUE(box.width() * zoom * 2 > 60 || box.height() * zoom * 2 > 40);
    const auto centred = [zoom](int centre, int side) {
        return std::max(0, centre - static_cast<int>(side / 2 / zoom));
    };
    EXPECT_EQ(view.State().m_originX, centred(box.x() + box.width() / 2, 60));
    EXPECT_EQ(view.State().m_originY, centred(box.y() + box.height() / 2, 40));
    // The drag below counts at zoom 1.
    ASSERT_TRUE(
        view.SetState({box.x() + box.width() / 2 - 30, box.y() + box.height() / 2 - 20, 1}));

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

// Each drop level goes by its number, volumes in a unit that reads, and an empty list says so.
TEST_F(InkStatsPanelTest, FiguresAreLabelledAndEmptyListsSayNone) {
    RipFileBuilder builder(2, 20, 30);
    builder.Header().Width = 80;  // two bits per pixel
    builder.Header().BitsPerPixel = 2;
    builder.FillRandom(5, 0.4);
    builder.WriteTo(m_path);
    QSettings settings(g_settingsPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("InkStats/DropVolumes"), QStringLiteral("K=3,6,9"));
    settings.setValue(QStringLiteral("InkStats/LimitPercent"), 1200);
    settings.sync();
    InkStatsPanel panel(m_doc, &TestSettings);
    ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    WaitForCount(panel);
    ASSERT_TRUE(panel.WholeFileCounts());
    const InkCounts literal = LiteralCountInk(m_path, panel.Settings());
    ASSERT_EQ(*panel.WholeFileCounts(), literal);
    const std::vector<int64_t>& levels = literal.channels[0].levels;
    ASSERT_EQ(levels.size(), 3u);

    auto* table = panel.findChild<QTableWidget*>();
    const double picolitres = levels[0] * 3.0 + levels[1] * 6.0 + levels[2] * 9.0;
    EXPECT_EQ(table->item(0, 3)->text(), QString::fromStdString(InkVolumeText(picolitres / 1e9)));
    EXPECT_TRUE(table->item(0, 3)->text().endsWith(QStringLiteral(" µl")));
    EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("-"));
    EXPECT_EQ(table->item(0, 4)->text(),
              QStringLiteral("1: %1  2: %2  3: %3").arg(levels[0]).arg(levels[1]).arg(levels[2]));

    ASSERT_TRUE(literal.hotspots.empty());
    ASSERT_TRUE(literal.checks.empty());
    QSignalSpy chosen(&panel, &InkStatsPanel::HotSpotChosen);
    for (QListWidget* list : panel.findChildren<QListWidget*>()) {
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("无"));
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
        Q_EMIT list->itemClicked(list->item(0));
    }
    EXPECT_EQ(chosen.count(), 0);
}

// The wheel over a setting passes on to the dock's scroll area (Qt hands an ignored wheel to the
// parents); the setting takes it only once it has the keyboard focus.
TEST_F(InkStatsPanelTest, TheWheelChangesNoSettingWithoutTheFocus) {
    InkStatsPanel panel(m_doc, &TestSettings);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    auto* calibration = panel.findChildren<QDoubleSpinBox*>().at(0);
    auto* limit = panel.findChildren<QDoubleSpinBox*>().at(1);
    auto* window = panel.findChild<QSpinBox*>();
    // Whether the box took the wheel.
    const auto wheelDown = [](QWidget* target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    for (QAbstractSpinBox* box :
         std::initializer_list<QAbstractSpinBox*>{calibration, limit, window}) {
        EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
        EXPECT_FALSE(wheelDown(box));
    }
    EXPECT_EQ(calibration->value(), 1.0);
    EXPECT_EQ(limit->value(), 300.0);
    EXPECT_EQ(window->value(), 0);
    EXPECT_FALSE(TestSettings().contains(QStringLiteral("InkStats/Calibration")));

    calibration->setFocus();
    ASSERT_TRUE(calibration->hasFocus());
    EXPECT_TRUE(wheelDown(calibration));
    EXPECT_LT(calibration->value(), 1.0);
}

// A recount leaves the dock where it was scrolled, with every widget at its place, so the next
// click lands on what the pointer shows.
TEST_F(InkStatsPanelTest, ARecountKeepsTheScrollPositionAndTheWidgetsInPlace) {
    QSettings(g_settingsPath, QSettings::IniFormat)
        .setValue(QStringLiteral("InkStats/LimitPercent"), 100);
    QScrollArea scroll;
    InkStatsPanel* panel = OpenDocked(scroll, QSize(400, 300));
    QScrollBar* bar = scroll.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    auto* copy = panel->findChild<QPushButton*>(QStringLiteral("copy"));
    auto* hotSpots = panel->findChildren<QListWidget*>().front();
    const auto places = [&]() {
        return std::pair(copy->mapTo(&scroll, QPoint()), hotSpots->mapTo(&scroll, QPoint()));
    };
    const auto before = places();
    const int value = bar->value();

    auto* limit = panel->findChildren<QDoubleSpinBox*>().at(1);
    limit->setValue(120);
    Q_EMIT limit->editingFinished();
    ASSERT_TRUE(panel->IsCounting());
    Settle(*panel);
    EXPECT_EQ(bar->value(), value);
    EXPECT_EQ(places(), before);
    WaitForCount(*panel);
    Settle(*panel);
    EXPECT_EQ(bar->value(), value);
    EXPECT_EQ(places(), before);
}

// In the dock of a 1280 x 800 window (about 450 x 680) the figures of eight channels fit
// without scrolling once the settings are folded away; the fold is kept between runs.
TEST_F(InkStatsPanelTest, FiguresFitALaptopsDockWithTheSettingsFolded) {
    RipFileBuilder builder(8, 20, 120);
    builder.FillRandom(7, 0.3);
    builder.WriteTo(m_path);
    {
        QScrollArea scroll;
        InkStatsPanel* panel = OpenDocked(scroll, QSize(450, 680));
        auto* toggle = panel->findChild<QToolButton*>();
        auto* calibration = panel->findChild<QDoubleSpinBox*>();
        EXPECT_FALSE(toggle->isChecked());
        EXPECT_FALSE(calibration->isVisible());
        EXPECT_EQ(scroll.verticalScrollBar()->maximum(), 0);
        auto* table = panel->findChild<QTableWidget*>();
        EXPECT_TRUE(table->visibleRegion().boundingRect().contains(
            table->visualItemRect(table->item(7, 4))));

        toggle->click();
        EXPECT_TRUE(calibration->isVisible());
    }
    InkStatsPanel again(m_doc, &TestSettings);
    again.show();
    EXPECT_TRUE(again.findChild<QDoubleSpinBox*>()->isVisible());
}

}  // namespace
}  // namespace velmora::test
