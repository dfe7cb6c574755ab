// The view's draws on the engine's thread: supersession, closing and opening during a draw,
// and what a failed load shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/qt_user_interaction.h"
#include "app/recent_file_list.h"
#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "res/messages.h"
#include "rip/region_reader.h"
#include "rip_file_builder.h"
#include "view/velmora_view.h"
#include "view_test_support.h"

namespace velmora::test {
namespace {

// Tall enough that a draw at 1/64 reads a good many megabytes, so that it is still running
// when the test acts.
void WriteTallFile(const std::string& path, uint32_t seed) {
    RipFileBuilder builder(4, 500, 6000);
    builder.FillRandom(seed, 0.3);
    builder.WriteTo(path);
}

class ViewEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTallFile(m_file, 1);
        ASSERT_TRUE(m_doc.OpenRipFile(m_file));
        m_view = std::make_unique<CVELMORAView>(m_doc);
        m_view->resize(200, 150);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
        ShownPicture(*m_view);
        // The frame's own paint, posted before the grab above.
        QTest::qWait(50);
        m_view->installEventFilter(&m_paints);
    }

    ::testing::AssertionResult ShowsComposedPicture(const char* what) {
        const PixelCanvas shown = CanvasOf(ShownPicture(*m_view));
        return SamePicture(shown, ComposedPicture(m_doc, m_view->State(), m_view->ClientSize()),
                           what);
    }

    TempDir m_dir;
    std::string m_file = m_dir.File("tall.rip");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    std::unique_ptr<CVELMORAView> m_view;
    PaintCounter m_paints;
};

TEST_F(ViewEngineTest, QuickCommandsFinishOnlyTheLastPositionAndShowItOnce) {
    ASSERT_TRUE(m_view->SetState(ViewState{0, 0, 1.0f / 64}));
    m_doc.m_scrollStepY = 300;
    const int paintsBefore = m_paints.paints;
    for (int press = 0; press < 5; ++press)
        m_view->OnViewDown();
    ASSERT_EQ(m_view->State().m_originY, 1500);
    EXPECT_TRUE(m_view->IsDrawing());
    ShownPicture(*m_view);
    QTest::qWait(50);
    // The grab of ShownPicture paints once too.
    EXPECT_EQ(m_paints.paints - paintsBefore, 2) << "a superseded frame was shown";
    const QSize client = m_view->ClientSize();
    const RegionSize region =
        MeasureRegion(m_doc.m_header, 0, 1500, client.width(), client.height(), 1.0f / 64);
    EXPECT_EQ(m_doc.m_loadedHeight, region.height);
    EXPECT_EQ(m_doc.m_regionHeight, region.height);
    EXPECT_EQ(m_doc.m_loadedWidthBytes, region.widthBytes);
    EXPECT_TRUE(ShowsComposedPicture("last position"));
}

TEST_F(ViewEngineTest, ClosingTheViewDuringADrawStopsIt) {
    for (int round = 0; round < 3; ++round) {
        auto view = std::make_unique<CVELMORAView>(m_doc);
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(view->SetState(ViewState{0, 0, 1.0f / 64}));
        ASSERT_TRUE(view->IsDrawing());
        view.reset();
        QApplication::processEvents();
    }
    EXPECT_TRUE(m_ui.messagesAfterPaint.empty());
    EXPECT_TRUE(ShowsComposedPicture("the other view"));
}

TEST_F(ViewEngineTest, OpeningAnotherFileDuringADrawShowsTheOtherFile) {
    const std::string other = m_dir.File("other.rip");
    WriteTallFile(other, 2);
    ASSERT_TRUE(m_view->SetState(ViewState{0, 0, 1.0f / 64}));
    ASSERT_TRUE(m_view->IsDrawing());
    ASSERT_TRUE(m_doc.OpenRipFile(other));
    EXPECT_TRUE(ShowsComposedPicture("other file"));
    EXPECT_EQ(m_doc.m_ripPath, other);
}

// A draw that takes a while shows the busy cursor and its progress after about 0.2 s, and
// neither once its frame is shown; a quick one never shows them.
TEST_F(ViewEngineTest, ASlowDrawShowsItIsBusyAndAQuickOneDoesNot) {
    std::vector<bool> busy;
    QObject::connect(m_view.get(), &CVELMORAView::DrawBusyChanged,
                     [&](bool on) { busy.push_back(on); });
    const Qt::CursorShape idle = m_view->cursor().shape();
    QElapsedTimer quick;
    quick.start();
    m_view->Redraw();
    ShownPicture(*m_view);
    // Only a draw that really was quick can be held to that (a sanitizer on a loaded machine
    // makes even this small one slow).
    if (quick.elapsed() < 150) {
        EXPECT_TRUE(busy.empty()) << "a quick draw showed progress";
    }
    EXPECT_EQ(m_view->cursor().shape(), idle);
    busy.clear();

    m_view->SetCompose([](CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ComposeChannelView(doc, view, canvas);
    });
    QTest::qWait(100);
    EXPECT_TRUE(busy.empty()) << "progress came before the delay";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy.empty(); }, 2000));
    EXPECT_EQ(busy, std::vector<bool>{true});
    EXPECT_EQ(m_view->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(m_view->IsDrawing());
    ShownPicture(*m_view);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_view->cursor().shape(), idle);
    EXPECT_TRUE(ShowsComposedPicture("slow draw"));
}

// The window keeps the last picture and its region, and the message comes once per draw.
TEST_F(ViewEngineTest, AFileThatVanishedKeepsTheLastPictureAndReportsOnce) {
    const PixelCanvas before = CanvasOf(ShownPicture(*m_view));
    const int32_t loadedHeight = m_doc.m_loadedHeight;
    std::filesystem::remove(m_file);
    m_view->Redraw();
    EXPECT_TRUE(SamePicture(CanvasOf(ShownPicture(*m_view)), before, "last picture"));
    EXPECT_EQ(m_ui.messagesAfterPaint, std::vector<std::string>{kMsgOpenRipFailed});
    EXPECT_EQ(m_doc.m_loadedHeight, loadedHeight);
}

// With the window's own message boxes the box comes after the paint of the picture it
// belongs to, and a draw while it is open adds no second box.
TEST(ViewEngineMessageTest, TheFailureMessageFollowsThePictureAndNeverStacks) {
    TempDir dir;
    const std::string file = dir.File("tall.rip");
    WriteTallFile(file, 3);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.File("settings")));
    RecentFileList recent(4);
    QtUserInteraction ui(recent);
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(file));
    auto owned = std::make_unique<CVELMORAView>(doc);
    CVELMORAView* view = owned.get();
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ShownPicture(*view);
    QTest::qWait(50);
    PaintCounter paints;
    view->installEventFilter(&paints);
    std::filesystem::remove(file);
    QStringList boxes;
    int paintsAtTheBox = -1;
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        boxes << MessageBoxText(modal);
        if (boxes.size() == 1) {
            paintsAtTheBox = paints.paints;
            // A draw while the box is open meets the same failure and shows no second box.
            view->Redraw();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsDrawing(); }, 10000));
            QApplication::processEvents();
        }
        modal->close();
    };
    AnswerNextModal(answer);
    view->Redraw();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
    QTest::qWait(100);
    EXPECT_EQ(boxes, QStringList{QString::fromUtf8(kMsgOpenRipFailed)});
    EXPECT_GE(paintsAtTheBox, 1) << "the box came before the picture";
}

}  // namespace
}  // namespace velmora::test
