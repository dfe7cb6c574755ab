// The overview in the window: made when a file opens, cached, dropped when the file changes,
// its progress and the cache's notices in the status bar, and the navigator dock that shows it
// and moves the view.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDockWidget>
#include <QSignalSpy>
#include <QTest>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "base/private_folder.h"
#include "gui/gui_test_helpers.h"
#include "picture_assertion.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"
#include "view/overview_cache.h"
#include "view/overview_dock.h"
#include "view/tone_compose.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// Opens generated files in a real application object and checks the overview held by its view's
// builder. An open starts a job that finishes later, so a test waits for the builder's end signal
// before it reads the result, which can be null until then. The key computed afresh from the path
// tells whether the held overview belongs to the file as it now stands on disk. Pictures shown on
// screen are compared with ones composed directly from the document.
class OverviewWindowTest : public AppTest {
  protected:
    void SetUp() override { Start(); }
    std::string WritePage(const std::string& name, uint32_t seed) {
        RipFileBuilder builder(5, 375, 2100);
        builder.FillRandom(seed, 0.35);
        const std::string path = m_dir.File(name);
        builder.WriteTo(path);
        return path;
    }
    OverviewBuilder& Overviews() { return m_app.View()->Overviews(); }
    // Waits for the job of the last open to end.
    void WaitForOverview() {
        // A job that has already ended sends no further signal, so waiting for one would run into
        // the 20 second limit and fail. A failed ASSERT here leaves only this helper, which is why
        // callers still check the overview for null.
        if (!Overviews().IsBuilding())
            return;
        QSignalSpy ended(&Overviews(), &OverviewBuilder::BuildEnded);
        ASSERT_TRUE(ended.wait(20000));
    }
    OverviewKey KeyOf(const std::string& path) {
        // The path must name a file that can be opened, since both results are dereferenced.
        return *OverviewKey::Of(*DefaultFileSystem().OpenRead(path));
    }
};

TEST_F(OverviewWindowTest, MadeWhenAFileOpensAndTakenFromTheCacheTheNextTime) {
    const std::string path = WritePage("page.rip", 1);
    // The folder may already hold entries, so the test counts them first and expects exactly one
    // more.
    const size_t entries = ListFolder(OverviewCacheFolder()).size();
    ASSERT_TRUE(m_app.OpenDocumentFile(path));
    EXPECT_TRUE(Overviews().IsBuilding());
    WaitForOverview();
    const auto overview = Overviews().Overview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->Key(), KeyOf(path));
    EXPECT_EQ(ListFolder(OverviewCacheFolder()).size(), entries + 1);

    // On screen the tone view at 1/32 is the formula's picture.
    m_app.View()->SetViewMode(ViewMode::Tone);
    m_app.View()->SetState({0, 0, 1.0f / 32});
    const QSize client = m_app.View()->ClientSize();
    PixelCanvas fromFile(client.width(), client.height());
    // No overview is passed, so this picture comes from the document alone and is a reference for
    // whatever source the screen drew from.
    ComposeToneView(m_app.Document(), m_app.View()->State(), fromFile);
    EXPECT_TRUE(SamePicture(CanvasOf(test::ShownPicture(*m_app.View())), fromFile, "screen"));

    CVELMORAApp next;
    ASSERT_TRUE(next.InitInstance({"velmora", path}));
    OverviewBuilder& again = next.View()->Overviews();
    // The second application may have its overview by the time InitInstance returns, so there is a
    // signal to wait for only while a job runs.
    if (again.IsBuilding()) {
        QSignalSpy ended(&again, &OverviewBuilder::BuildEnded);
        ASSERT_TRUE(ended.wait(20000));
    }
    ASSERT_NE(again.Overview(), nullptr);
    EXPECT_EQ(again.Overview()->Serialize(), overview->Serialize());
}

TEST_F(OverviewWindowTest, AnotherOpenCancelsTheJobAndAChangedFileIsMadeAnew) {
    const std::string first = WritePage("first.rip", 1);
    const std::string second = WritePage("second.rip", 2);
    ASSERT_TRUE(m_app.OpenDocumentFile(first));
    // There is no wait between the two opens, so the first job may still be running; the key
    // checked below must be the second file's.
    ASSERT_TRUE(m_app.OpenDocumentFile(second));
    WaitForOverview();
    ASSERT_NE(Overviews().Overview(), nullptr);
    EXPECT_EQ(Overviews().Overview()->Key(), KeyOf(second));

    ::usleep(20000);
    // The pause before this write gives the new content a later modification time even where file
    // times advance in coarse ticks.
    WritePage("second.rip", 3);
    m_app.View()->SetViewMode(ViewMode::Tone);
    // Choosing the tone view draws, and a draw checks the file.
    EXPECT_EQ(Overviews().Overview(), nullptr);
    WaitForOverview();
    ASSERT_NE(Overviews().Overview(), nullptr);
    EXPECT_EQ(Overviews().Overview()->Key(), KeyOf(second));

    // Rewritten in place with its modification time put back, as `cp -p` leaves it.
    struct stat written {};
    // The times must be read before the rewrite, which replaces them.
    ASSERT_EQ(::stat(second.c_str(), &written), 0);
    ::usleep(20000);
    WritePage("second.rip", 4);
    // utimensat takes the access time first, then the modification time. It cannot put back the
    // change time, which moves forward, so the file's status still differs from before.
    const timespec times[2] = {written.st_atim, written.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, second.c_str(), times, 0), 0);
    // Tone is still chosen from the step above, so going through dots makes the second call a real
    // change of mode.
    m_app.View()->SetViewMode(ViewMode::Dots);
    m_app.View()->SetViewMode(ViewMode::Tone);
    EXPECT_EQ(Overviews().Overview(), nullptr);
    WaitForOverview();
    ASSERT_NE(Overviews().Overview(), nullptr);
    EXPECT_EQ(Overviews().Overview()->Key(), KeyOf(second));
}

TEST_F(OverviewWindowTest, ProgressStandsInTheStatusBarWhileTheOverviewIsMade) {
    // The signals are sent by hand with no job running, which tests just the path from builder to
    // status bar: 0.42 becomes 42%, and the end brings back the ready text.
    Q_EMIT Overviews().ProgressChanged(0.42);
    EXPECT_EQ(m_app.MainFrame()->MessageText(), QStringLiteral("正在生成概览… 42%"));
    Q_EMIT Overviews().BuildEnded();
    EXPECT_EQ(m_app.MainFrame()->MessageText(), QStringLiteral("就绪"));
}

// A cache folder open to others, then one that cannot be written: each cause is told once in
// the session, after the progress has gone, and the overview is made from the file all the same.
TEST_F(OverviewWindowTest, ACacheNotUsedOrNotKeptIsToldOnceInTheStatusBar) {
    const std::string folder = OverviewCacheFolder();
    ASSERT_TRUE(MakePrivateFolders(folder));
    const std::string aside = folder + ".aside";
    // A failed ASSERT returns from the test early, so the folder is put back in a destructor. The
    // file standing in for the folder has to be unlinked first, because a directory cannot be
    // renamed onto a plain file.
    struct Restore {
        const std::string& folder;
        const std::string& aside;
        ~Restore() {
            ::chmod(folder.c_str(), 0700);
            if (::access(aside.c_str(), F_OK) == 0) {
                ::unlink(folder.c_str());
                ::rename(aside.c_str(), folder.c_str());
            }
        }
    } restore{folder, aside};
    // Each call needs a new name so that the open concerns a file not seen before. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto told = [&](const std::string& name) {
        EXPECT_TRUE(m_app.OpenDocumentFile(WritePage(name, 5)));
        WaitForOverview();
        EXPECT_NE(Overviews().Overview(), nullptr) << "made from the file";
        return m_app.MainFrame()->MessageText();
    };
    const QString where = QString::fromStdString(folder);

    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(told("open-1.rip"),
              QStringLiteral("概览缓存文件夹 %1 不安全（是链接、属于其他用户或他人可写），"
                             "不予使用：直接从文件绘制。")
                  .arg(where));
    // The folder is still open to others here; only the notice is not repeated.
    EXPECT_EQ(told("open-2.rip"), QStringLiteral("就绪"));

    // The mode is put back first so that the second cause is met on its own.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    ASSERT_EQ(::rename(folder.c_str(), aside.c_str()), 0);
    // A plain file in the folder's place makes every write below it fail, even for root, whom
    // permission bits would not stop.
    WriteWholeFile(folder, {1});
    EXPECT_EQ(told("full-1.rip"),
              QStringLiteral("无法写入概览缓存文件夹 %1：概览不会保留。").arg(where));
    EXPECT_EQ(told("full-2.rip"), QStringLiteral("就绪"));
}

TEST_F(OverviewWindowTest, NavigatorShowsThePageOutlinesTheViewAndMovesIt) {
    CMainFrame& frame = *m_app.MainFrame();
    auto* dock = qobject_cast<QDockWidget*>(frame.Bar(ID_VIEW_OVERVIEW));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("概览  1:1 (100%)"));
    EXPECT_TRUE(dock->isHidden());
    frame.Action(ID_VIEW_OVERVIEW)->trigger();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(frame.Action(ID_VIEW_OVERVIEW)->isChecked());
    auto* navigator = qobject_cast<OverviewDock*>(dock->widget());
    ASSERT_NE(navigator, nullptr);
    // A fixed size gives the block size and the mouse positions below known values.
    navigator->resize(200, 150);

    const std::string path = WritePage("page.rip", 4);
    ASSERT_TRUE(m_app.OpenDocumentFile(path));
    WaitForOverview();
    QApplication::processEvents();
    // At 16 to a pixel the 2100 rows take 132 of the 150 pixels; at 8 they would need 263.
    EXPECT_EQ(navigator->BlockSize(), 16);
    PixelCanvas expected(200, 150);
    EXPECT_EQ(ComposeTonePage(m_app.Document(), expected, Overviews().Overview().get()), 16);
    EXPECT_TRUE(SamePicture(CanvasOf(navigator->Page()), expected, "page"));

    m_app.View()->SetState({320, 160, 0.5f});
    const QSize client = m_app.View()->ClientSize();
    // The origin 320, 160 divided by 16 gives 20, 10. At zoom 0.5 a client pixel covers two dots,
    // so a client 800 wide would span 100 navigator pixels; toAlignedRect rounds outwards.
    EXPECT_EQ(
        navigator->VisibleRect(),
        QRectF(20, 10, client.width() * 2 / 16.0, client.height() * 2 / 16.0).toAlignedRect());

    QTest::mouseClick(navigator, Qt::LeftButton, {}, QPoint(30, 40));
    // The clicked point becomes the view's top left corner, not its centre: 30 * 16 = 480 and 40 *
    // 16 = 640, with the zoom kept.
    EXPECT_EQ(m_app.View()->State().m_originX, 30 * 16);
    EXPECT_EQ(m_app.View()->State().m_originY, 40 * 16);
    EXPECT_EQ(m_app.View()->State().m_zoom, 0.5f);
    QTest::mousePress(navigator, Qt::LeftButton, {}, QPoint(5, 5));
    // During a drag the held button stands in the buttons state, while the move itself has no
    // button of its own.
    QMouseEvent drag(QEvent::MouseMove, QPointF(12, 7), navigator->mapToGlobal(QPointF(12, 7)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(navigator, &drag);
    QTest::mouseRelease(navigator, Qt::LeftButton, {}, QPoint(12, 7));
    // The origin follows the pointer to 192, 112 and does not stay at the press point's 80, 80.
    EXPECT_EQ(m_app.View()->State().m_originX, 12 * 16);
    EXPECT_EQ(m_app.View()->State().m_originY, 7 * 16);
}

}  // namespace
}  // namespace velmora::test
