/*
 * Drives the started application through its toolbar buttons and actions and checks what each
 * command reaches: the view's state, the document's listeners or a dialog. Each test begins with
 * one picture open. Where a command opens a modal, the answer is set up before the action is
 * triggered, and the results are checked once the trigger has returned.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QToolBar>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "dialogs/header_dlg.h"
#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "res/resource.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

class CommandRoutingTest : public AppTest {
  protected:
    void SetUp() override {
        // The origin checks need a picture with room to move both right and down.
        RipFileBuilder builder(1, 250, 1200);  // 2000 dots by 1200 lines
        builder.WriteTo(m_dir.File("wide.rip"));
        Start({ToQString(m_dir.File("wide.rip"))});
    }
    // Presses the real tool button instead of triggering the action, so the button's wiring is
    // tested too. The action must be on the toolbar, because widgetForAction returns null for any
    // other.
    void Click(int32_t id) {
        CMainFrame& frame = *m_app.MainFrame();
        QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(id)), Qt::LeftButton);
    }
};

TEST_F(CommandRoutingTest, NavigationButtonsMoveAndZoomTheView) {
    CVELMORAView& view = *m_app.View();
    Click(ID_VIEW_RIGHT);
    EXPECT_GT(view.State().m_originX, 0);
    Click(ID_VIEW_LEFT);
    EXPECT_EQ(view.State().m_originX, 0);
    Click(ID_VIEW_DOWN);
    EXPECT_GT(view.State().m_originY, 0);
    Click(ID_VIEW_UP);
    EXPECT_EQ(view.State().m_originY, 0);
    Click(ID_ZOOM_IN);
    EXPECT_EQ(view.State().m_zoom, 2.0f);
    // Each step halves or doubles: 2 to 1, then 1 to 0.5. The reset thus starts from a value other
    // than 1, and powers of two compare exactly as floats.
    Click(ID_ZOOM_OUT);
    Click(ID_ZOOM_OUT);
    EXPECT_EQ(view.State().m_zoom, 0.5f);
    Click(ID_ZOOM_RESET);
    EXPECT_EQ(view.State().m_zoom, 1.0f);
}

// The inspector works on the file alone; its rewrite reaches the document's listeners, at
// once, while the inspector is still open.
TEST_F(CommandRoutingTest, InspectorUpdateIsToldToTheDocumentsListeners) {
    DocumentChangeRecorder listener;
    m_app.Document().AddListener(listener);
    std::vector<DocumentChange> toldWhileOpen;
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CHeaderDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->GetDlgItem(IDC_HEADER_UPDATE), Qt::LeftButton);
        // A copy taken before Cancel is clicked; comparing it and the final list with the same
        // single entry shows that closing the inspector adds no second notice.
        toldWhileOpen = listener.changes;
        QTest::mouseClick(dialog->GetDlgItem(res::IDCANCEL), Qt::LeftButton);
    });
    m_app.MainFrame()->Action(ID_RIP_HEADER)->trigger();
    // The listener is a local object, so it is taken off the document before it goes out of scope.
    m_app.Document().RemoveListener(listener);
    EXPECT_EQ(toldWhileOpen, std::vector{DocumentChange::HeaderRewritten});
    EXPECT_EQ(listener.changes, std::vector{DocumentChange::HeaderRewritten});
}

struct DialogCase {
    int32_t id;
    const char* dialogClass;
};

class DialogRoutingTest : public CommandRoutingTest,
                          public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogRoutingTest, CommandOpensItsHandlersDialog) {
    // A named object, so that it lives until the test ends and covers the trigger; its condition
    // is true for the page setup case alone.
    const ExpectPageSetupWarning nonNative(GetParam().id == ID_FILE_PRINT_SETUP);
    QString shownClass;
    AnswerNextModal([&shownClass](QWidget* modal) {
        // The meta-object gives the class name with its namespace, hence the "velmora::" in the
        // table. If no modal appears, the string stays empty and the comparison fails.
        shownClass = QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    });
    m_app.MainFrame()->Action(GetParam().id)->trigger();
    EXPECT_EQ(shownClass, QString::fromLatin1(GetParam().dialogClass));
}

INSTANTIATE_TEST_SUITE_P(Commands, DialogRoutingTest,
                         ::testing::Values(DialogCase{ID_CHANNEL_LAYOUT, "velmora::CColorViewDlg"},
                                           DialogCase{ID_RIP_HEADER, "velmora::CHeaderDlg"},
                                           DialogCase{ID_APP_ABOUT, "velmora::CAboutDlg"},
                                           DialogCase{ID_FILE_PRINT_SETUP, "QPageSetupDialog"},
                                           DialogCase{ID_FILE_PRINT, "QPrintDialog"},
                                           DialogCase{ID_FILE_PRINT_PREVIEW,
                                                      "QPrintPreviewDialog"}),
                         [](const auto& info) {
                             const std::string name = info.param.dialogClass;
                             // Test names may not contain colons. For "velmora::CHeaderDlg" the
                             // last colon is at 8, so the name starts at 9; for "QPrintDialog"
                             // rfind gives npos, and adding 1 wraps to 0, which keeps the whole
                             // name.
                             return name.substr(name.rfind(':') + 1);
                         });

}  // namespace
}  // namespace velmora::test
