// The View menu's choice of picture and its fit commands, in the real window.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "app/main_frame.h"
#include "app_test_support.h"
#include "gui/gui_test_helpers.h"
#include "literal_fit.h"
#include "picture_assertion.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"
#include "view/tone_compose.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// Starts the application on a generated page and checks the picture choice and the fit commands
// through their actions and shortcuts. What the view shows is compared with a tone picture
// composed from the document, or with an earlier capture of the view itself. Further application
// objects started beside the first show which choice was stored.
class ViewModeTest : public AppTest {
  protected:
    void SetUp() override {
        RipFileBuilder builder(4, 200, 900);
        builder.FillRandom(5, 0.4);
        builder.WriteTo(m_dir.File("page.rip"));
        Start(QStringList{ToQString(m_dir.File("page.rip"))});
    }
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    CVELMORAView& View() { return *m_app.View(); }
    PixelCanvas Shown() { return CanvasOf(test::ShownPicture(View())); }
    // Uses the view's state and size at the moment of the call, so it matches the screen only if
    // neither changes between the two captures.
    PixelCanvas Tone() {
        const QSize client = View().ClientSize();
        PixelCanvas canvas(client.width(), client.height());
        ComposeToneView(m_app.Document(), View().State(), canvas);
        return canvas;
    }
};

TEST_F(ViewModeTest, TheChoiceIsExclusiveDrawsItsPictureAndOutlivesTheRun) {
    QAction* dots = Frame().Action(ID_VIEW_DOTS);
    QAction* tone = Frame().Action(ID_VIEW_TONE);
    EXPECT_EQ(View().Mode(), ViewMode::Dots);
    EXPECT_TRUE(dots->isChecked());
    EXPECT_FALSE(tone->isChecked());
    View().SetState({0, 0, 0.25f});
    // Kept for the comparison after the return to dots; the view's origin and zoom must stay
    // untouched until then.
    const PixelCanvas dotPicture = Shown();

    tone->trigger();
    EXPECT_EQ(View().Mode(), ViewMode::Tone);
    EXPECT_FALSE(dots->isChecked());
    EXPECT_TRUE(tone->isChecked());
    EXPECT_TRUE(SamePicture(Shown(), Tone(), "tone on screen"));
    tone->trigger();  // chosen again: stays chosen
    EXPECT_TRUE(tone->isChecked());
    EXPECT_EQ(View().Mode(), ViewMode::Tone);

    {
        // The first application is still running, so the choice has to be stored when it is made,
        // not at exit.
        CVELMORAApp next;
        ASSERT_TRUE(next.InitInstance({"velmora"}));
        EXPECT_EQ(next.View()->Mode(), ViewMode::Tone);
        EXPECT_TRUE(next.MainFrame()->Action(ID_VIEW_TONE)->isChecked());
        EXPECT_FALSE(next.MainFrame()->Action(ID_VIEW_DOTS)->isChecked());
    }
    dots->trigger();
    EXPECT_EQ(View().Mode(), ViewMode::Dots);
    EXPECT_TRUE(SamePicture(Shown(), dotPicture, "dots again"));
    CVELMORAApp next;
    ASSERT_TRUE(next.InitInstance({"velmora"}));
    EXPECT_EQ(next.View()->Mode(), ViewMode::Dots);
}

TEST_F(ViewModeTest, FitCommandsFitFromTheirActionsAndKeys) {
    Frame().activateWindow();
    // Shortcuts reach their actions only in an active window, so the key sequences below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    const QSize client = View().ClientSize();
    const auto& header = m_app.Document().m_header;
    for (int32_t id : {ID_VIEW_FIT_PAGE, ID_VIEW_FIT_WIDTH})
        EXPECT_FALSE(Frame().Action(id)->toolTip().isEmpty()) << id;

    // Origin and zoom all start away from the fitted values, so the command has to change each of
    // them.
    View().SetState({300, 40, 8.0f});
    QTest::keySequence(&Frame(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_EQ(View().State().m_zoom,
              ReferenceFitZoom(header.Width, header.Height, client.width(), client.height()));
    EXPECT_EQ(View().State().m_originX, 0);
    EXPECT_EQ(View().State().m_originY, 0);

    // This time the zoom starts tiny, so the fit has to enlarge where the one before had to
    // shrink.
    View().SetState({300, 40, 1.0f / 64});
    QTest::keySequence(&Frame(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    // Zero heights leave the width alone to decide the zoom.
    EXPECT_EQ(View().State().m_zoom, ReferenceFitZoom(header.Width, 0, client.width(), 0));
    EXPECT_EQ(View().State().m_originX, 0);
    // Fitting the width resets the horizontal origin but keeps the reader's vertical place at 40,
    // whereas fitting the page returns both to 0.
    EXPECT_EQ(View().State().m_originY, 40);

    // The same command through its action instead of its keys; 40 must again become 0.
    View().SetState({300, 40, 8.0f});
    Frame().Action(ID_VIEW_FIT_PAGE)->trigger();
    EXPECT_EQ(View().State().m_originY, 0);
}

}  // namespace
}  // namespace velmora::test
