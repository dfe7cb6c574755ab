#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "fake_user_interaction.h"
#include "literal_region.h"
#include "probe/readout.h"
#include "rip/velmora_doc.h"
#include "rip_file_builder.h"
#include "stats/view_marks.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

struct DragCase {
    const char* name;
    float zoom;
    int32_t originX;  // off a byte, where the picture's first dot is not the origin
    int32_t originY;
    QPoint from;
    QPoint to;
};

class ViewMarksTest : public ::testing::TestWithParam<DragCase> {
  protected:
    void SetUp() override {
        RipFileBuilder builder(2, 2000, 3000);
        builder.FillRandom(3, 0.3);
        builder.WriteTo(m_path);
        ASSERT_TRUE(m_doc.OpenRipFile(m_path));
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("marks.rip");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
};

// The region is the dots under the press through the dots under the release, where the
// readout names them: its corner is the press's readout whichever way the drag runs.
TEST_P(ViewMarksTest, TheShiftDragCoversTheDotsUnderThePressThroughThoseUnderTheRelease) {
    const DragCase& drag = GetParam();
    CVELMORAView view(m_doc);
    view.resize(300, 200);
    view.show();
    ViewMarks marks(view);
    ViewState state = view.State();
    state.m_zoom = drag.zoom;
    state.m_originX = drag.originX;
    state.m_originY = drag.originY;
    ASSERT_TRUE(view.SetState(state));

    QSignalSpy selected(&marks, &ViewMarks::RegionSelected);
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, drag.from);
    QTest::mouseMove(&view, drag.to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, drag.to);
    ASSERT_EQ(selected.count(), 1);
    const QRect region = selected.front().front().toRect();
    const LiteralDotBox expected =
        LiteralDragRegion(drag.zoom, drag.originX, drag.originY, drag.from.x(), drag.from.y(),
                          drag.to.x(), drag.to.y());
    EXPECT_EQ(region.left(), expected.x0);
    EXPECT_EQ(region.top(), expected.y0);
    EXPECT_EQ(region.right(), expected.x1);
    EXPECT_EQ(region.bottom(), expected.y1);
    EXPECT_EQ(marks.Selection(), std::optional<QRect>(region));

    const QSize client = view.ClientSize();
    for (const QPoint& corner : {drag.from, drag.to}) {
        const Readout readout = ReadCursor(nullptr, m_doc.m_header, ReadoutLayout{}, view.State(),
                                           client.width(), client.height(), corner.x(), corner.y());
        EXPECT_TRUE(region.contains(static_cast<int>(readout.x), static_cast<int>(readout.y)))
            << readout.x << "," << readout.y;
    }
    // The outline's corners are where those dots begin and end on the screen.
    const QPointF topLeft = marks.PointOfDot(region.topLeft());
    EXPECT_EQ(marks.DotsAt(topLeft.toPoint()).topLeft(), region.topLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ViewMarksTest,
    ::testing::Values(DragCase{"One", 1.0f, 13, 7, {5, 4}, {25, 14}},
                      // The readout names (1840,1600) under the press, (2000,1760) under the
                      // release: the release's block of 8 x 8 dots is inside.
                      DragCase{"Eighth", 0.125f, 1835, 1592, {1, 1}, {21, 21}},
                      DragCase{"EighthUpwards", 0.125f, 1843, 1605, {20, 20}, {3, 1}},
                      DragCase{"SixtyFourth", 0.015625f, 1000, 197, {3, 2}, {10, 8}},
                      DragCase{"Four", 4.0f, 21, 9, {6, 5}, {37, 22}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

class ViewMarksLifeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RipFileBuilder(2, 100, 400).WriteTo(m_dir.File("a.rip"));
        RipFileBuilder(1, 50, 100).WriteTo(m_dir.File("b.rip"));
        ASSERT_TRUE(m_doc.OpenRipFile(m_dir.File("a.rip")));
        m_view.resize(300, 200);
        m_view.show();
    }

    // A region dragged out and a hot spot outlined, as the dock and the mouse leave them.
    void Mark() {
        m_marks.ShowHotSpot(QRect(40, 30, 20, 10));
        QTest::mousePress(&m_view, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QTest::mouseRelease(&m_view, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        ASSERT_TRUE(m_marks.Selection().has_value());
        ASSERT_TRUE(m_marks.HotSpot().has_value());
    }

    TempDir m_dir;
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    CVELMORAView m_view{m_doc};
    ViewMarks m_marks{m_view};
};

TEST_F(ViewMarksLifeTest, AnotherFileTakesBothOutlines) {
    Mark();
    ASSERT_TRUE(m_doc.OpenRipFile(m_dir.File("b.rip")));
    EXPECT_FALSE(m_marks.Selection().has_value());
    EXPECT_FALSE(m_marks.HotSpot().has_value());
}

TEST_F(ViewMarksLifeTest, TheHotSpotGoesWhenTheListNoLongerHoldsIt) {
    Mark();
    const auto spot = [](int64_t x, int64_t y, int64_t w, int64_t h) {
        HotSpot hotSpot;
        hotSpot.box = DotRect{x, y, w, h};
        return hotSpot;
    };
    m_marks.KeepHotSpotAmong({spot(0, 0, 5, 5), spot(40, 30, 20, 10)});
    EXPECT_EQ(m_marks.HotSpot(), std::optional<QRect>(QRect(40, 30, 20, 10)));
    m_marks.KeepHotSpotAmong({spot(40, 30, 20, 11)});
    EXPECT_FALSE(m_marks.HotSpot().has_value());
    Mark();
    m_marks.KeepHotSpotAmong({});
    EXPECT_FALSE(m_marks.HotSpot().has_value());
    // The region came from no list: it stays.
    EXPECT_TRUE(m_marks.Selection().has_value());
}

}  // namespace
}  // namespace velmora::test
