/*
 * Runs the main frame's compare command as a user would, through its action, its file dialog and
 * its message boxes. Answers are queued before the action is triggered, because trigger() returns
 * only when the dialogs are closed. Each test ends by checking that compare mode is off, since a
 * cancelled dialog, no file shown and a refused second file must all leave it so.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "app/main_frame.h"
#include "compare/compare_mode.h"
#include "gui/app/app_test_support.h"
#include "res/resource.h"

// 比较… through its file dialog, whose threads are Qt's own: outside the ThreadSanitizer run.

namespace velmora::test {
namespace {

class CompareMenuTest : public AppTest {
  protected:
    CMainFrame& Frame() { return *m_app.MainFrame(); }
};

TEST_F(CompareMenuTest, TheChosenFileIsComparedWithTheOneShown) {
    RipFileBuilder a(2, 8, 10);
    a.FillRandom(1);
    a.WriteTo(m_dir.File("a.rip"));
    // Flips one dot so that the files differ: column 4 is in byte 0 at bit 7 − 4 = 3, the highest
    // bit being the leftmost dot.
    a.SetDot(1, 3, 4, !((a.GetByte(1, 3, 0) >> 3) & 1));
    a.WriteTo(m_dir.File("b.rip"));
    Start(QStringList{ToQString(m_dir.File("a.rip"))});
    SeenModal seen;
    AnswerFileDialog(ToQString(m_dir.File("b.rip")), &seen);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.fileDialogMode, QFileDialog::AcceptOpen);
    EXPECT_TRUE(Frame().Compare()->Active());

    // Cancelled, the dialog changes nothing.
    Frame().Compare()->Leave();
    AnswerFileDialog(QString());
    Frame().Action(ID_FILE_COMPARE)->trigger();
    EXPECT_FALSE(Frame().Compare()->Active());
}

TEST_F(CompareMenuTest, WithoutAFileShownItSaysSo) {
    Start();
    SeenModal seen;
    AnswerMessageBox(&seen);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(seen.text.isEmpty());
    EXPECT_FALSE(Frame().Compare()->Active());
}

TEST_F(CompareMenuTest, ARefusedFileBChangesNothing) {
    RipFileBuilder(2, 8, 10).WriteTo(m_dir.File("a.rip"));
    Start(QStringList{ToQString(m_dir.File("a.rip"))});
    RipFileBuilder(1, 1, 1).WriteTo(m_dir.File("short.rip"), 20);
    SeenModal seen;
    // Two answers, in the order the dialogs come: the file dialog, then the message about the
    // file.
    AnswerFileDialog(ToQString(m_dir.File("short.rip")));
    AnswerMessageBox(&seen);
    Frame().Action(ID_FILE_COMPARE)->trigger();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "RIP HEAD ERROR!");
    EXPECT_FALSE(Frame().Compare()->Active());
}

}  // namespace
}  // namespace velmora::test
