/*
 * Starts the application for each test, then compares its main window with literal expectations,
 * from menus and toolbar to shortcuts, status panes, remembered bars and the ink overlay. The
 * tests look up actions, bars and indicators by command id, trigger them or send events, and read
 * the result back from the widgets themselves. What must carry over to a later run is checked by
 * building a second frame beside the first and comparing the two. Nothing may touch the frame
 * before the fixture's start has run, because every helper goes through the application's current
 * main window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/command_router.h"
#include "app/lock_state.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "app_test_support.h"
#include "case_name.h"
#include "gui/gui_test_helpers.h"
#include "literal_stats.h"
#include "picture_assertion.h"
#include "res/bars.h"
#include "res/resource.h"
#include "rip_file_builder.h"
#include "stats/ink_stats_panel.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// What the user sees of a menu: its visible items, "-" for a separator.
std::vector<QString> VisibleItems(const QMenu* menu) {
    std::vector<QString> items;
    for (const QAction* action : menu->actions()) {
        // Hidden actions are dropped before the separator test, so a hidden separator leaves no
        // "-" behind.
        if (!action->isVisible())
            continue;
        // Keeping separators in the list lets one comparison check grouping and order together;
        // the File menu, for instance, must give 13 entries of which 3 are "-".
        items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return items;
}

// The bytes of the literals are decoded as UTF-8, so the compiler must keep them in that encoding
// or every Chinese text here would compare unequal.
std::vector<QString> Texts(std::initializer_list<const char*> texts) {
    std::vector<QString> result;
    for (const char* text : texts)
        result.push_back(QString::fromUtf8(text));
    return result;
}

// The application is started without a file, so each test begins with an untitled document and a
// frame that Frame() can dereference.
class MainFrameTest : public AppTest {
  protected:
    void SetUp() override { Start(); }
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    // Goes from the command id to its action and from there to the widget the toolbar made for it.
    // The result is null when the toolbar does not hold the action or shows it with something
    // other than a tool button.
    QToolButton* Button(int32_t id) {
        return qobject_cast<QToolButton*>(Frame().ToolBar()->widgetForAction(Frame().Action(id)));
    }
};

TEST_F(MainFrameTest, MenuHasTheProgramsTextsInOrder) {
    struct ExpectedMenu {
        const char* title;
        std::vector<QString> items;
    };
    // The comparison is exact, down to the single ellipsis character of the compare item where its
    // neighbours have three dots. What follows a tab is only text to this test; the keys that
    // really work are checked by AcceleratorTableGivesTheShortcuts.
    const std::vector<ExpectedMenu> expected = {
        {"文件(&F)", Texts({"新建(&N)\tCtrl+N", "打开(&O)...\tCtrl+O", "比较(&C)…",
                            "保存(&S)\tCtrl+S", "另存为(&A)...", "-", "打印(&P)...\tCtrl+P",
                            "打印预览(&V)", "打印设置(&R)...", "-", "最近文件", "-", "退出(&X)"})},
        {"编辑(&E)", Texts({"撤消(&U)\tCtrl+Z", "-", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C",
                            "粘贴(&P)\tCtrl+V"})},
        {"查看(&V)", Texts({"工具栏(&T)",
                            "状态栏(&S)",
                            "墨量统计(&K)",
                            "点信息(&I)",
                            "概览(&O)",
                            "差异(&E)",
                            "-",
                            "滚动条(&B)",
                            "标尺(&R)",
                            "-",
                            "转到(&G)...\tCtrl+G",
                            "复制点信息(&C)\tCtrl+Shift+C",
                            "位列查看器(&F)...",
                            "-",
                            "点阵视图(&D)",
                            "色调预览(&N)",
                            "-",
                            "适合页面(&P)\tCtrl+Shift+P",
                            "适合宽度(&W)\tCtrl+Shift+W",
                            "-",
                            "墨量负载叠加(&L)",
                            "-",
                            "语言 / Language"})},
        {"帮助(&H)", Texts({"关于 VELMORA(&A)..."})},
    };
    const QList<QAction*> menus = Frame().menuBar()->actions();
    // This has to stop the test, because the loop uses the index of the expected list to read the
    // menu list and would run past the end of a shorter one.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].title);
        EXPECT_EQ(menus[index]->text(), QString::fromUtf8(expected[index].title));
        // VisibleItems dereferences the menu, so an entry without one must end the test here.
        ASSERT_NE(menus[index]->menu(), nullptr);
        EXPECT_EQ(VisibleItems(menus[index]->menu()), expected[index].items);
    }
}

TEST_F(MainFrameTest, ToolbarHasItsButtonsAndSeparatorsInOrder) {
    // ID_SEPARATOR marks a place where any separator will do. Every other id must lead to the very
    // object that Action() returns, so a second action with the same text would fail.
    const std::vector<int32_t> expected = {
        ID_FILE_NEW,   ID_FILE_OPEN,      ID_FILE_SAVE,     ID_SEPARATOR,     ID_EDIT_CUT,
        ID_EDIT_COPY,  ID_EDIT_PASTE,     ID_SEPARATOR,     ID_FILE_PRINT,    ID_SEPARATOR,
        ID_APP_ABOUT,  ID_CHANNEL_LAYOUT, ID_VIEW_LEFT,     ID_VIEW_RIGHT,    ID_VIEW_UP,
        ID_VIEW_DOWN,  ID_ZOOM_IN,        ID_ZOOM_RESET,    ID_ZOOM_OUT,      ID_VIEW_BITCOLUMNS,
        ID_RIP_HEADER, ID_SEPARATOR,      ID_VIEW_FIT_PAGE, ID_VIEW_FIT_WIDTH};
    const QList<QAction*> actions = Frame().ToolBar()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        if (expected[index] == ID_SEPARATOR) {
            EXPECT_TRUE(actions[index]->isSeparator());
        } else {
            EXPECT_EQ(actions[index], Frame().Action(expected[index]));
        }
    }
}

TEST_F(MainFrameTest, EveryButtonHasItsOwnSixteenByFifteenPicture) {
    std::set<QByteArray> pictures;
    int buttons = 0;
    for (QAction* action : Frame().ToolBar()->actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        // An icon may return a pixmap smaller than the size asked for, so the size check below is
        // what proves that the picture really is 16 by 15.
        const QImage image = action->icon().pixmap(QSize(16, 15)).toImage();
        ASSERT_EQ(image.size(), QSize(16, 15));
        // One common format makes the bytes comparable: at 4 bytes a pixel a row has no padding,
        // and each picture is 16 * 15 * 4 = 960 bytes.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // A single pixel that is not fully transparent is enough; an icon that failed to load
        // would have none.
        bool anyInk = false;
        for (int y = 0; y < argb.height(); ++y) {
            for (int x = 0; x < argb.width(); ++x)
                anyInk |= qAlpha(argb.pixel(x, y)) != 0;
        }
        EXPECT_TRUE(anyInk) << "button " << buttons << " is blank";
        // The byte array copies the pixels, so the set does not depend on the image, which goes
        // away with each round. Equal pictures fall together in the set: with 20 buttons, two
        // alike would leave 19 entries.
        pictures.insert(
            QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), static_cast<size_t>(buttons)) << "two buttons look the same";
}

TEST_F(MainFrameTest, ToolbarIsFlatMovableFloatableAndDocksOnEveryEdge) {
    QToolBar* toolBar = Frame().ToolBar();
    EXPECT_TRUE(toolBar->isMovable());
    EXPECT_TRUE(toolBar->isFloatable());
    EXPECT_EQ(toolBar->allowedAreas(), Qt::AllToolBarAreas);
    // Auto-raise is what makes a tool button flat until the mouse is over it; the New button
    // stands for the others.
    EXPECT_TRUE(Button(ID_FILE_NEW)->autoRaise());
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 15));
}

// One toolbar button with its expected tooltip and the message the status bar must show while the
// mouse is over it.
struct HoverCase {
    const char* name;
    int32_t id;
    const char* tooltip;
    const char* prompt;  // null: the pane keeps the idle message
};

class ToolbarHoverTest : public MainFrameTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(ToolbarHoverTest, ShowsTooltipAndPromptOfTheStringTable) {
    const HoverCase& hover = GetParam();
    QToolButton* button = Button(hover.id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(hover.tooltip));

    // The idle message is checked first, so that a change seen after the enter event must come
    // from that event.
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("就绪"));
    const QPointF inside(2, 2);
    // The event is made by hand and sent directly, so no real pointer is needed and the handlers
    // have finished when sendEvent returns.
    QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(Frame().MessageText(), QString::fromUtf8(hover.prompt ? hover.prompt : "就绪"));
    // Leaving must bring the idle message back, or the prompt of the last button touched would
    // stay in the pane.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("就绪"));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolbarHoverTest,
    ::testing::Values(HoverCase{"FileNew", ID_FILE_NEW, "新建", "建立新文档"},
                      HoverCase{"FileOpen", ID_FILE_OPEN, "打开", "打开一个现有文档"},
                      HoverCase{"FileSave", ID_FILE_SAVE, "保存", "保存活动文档"},
                      HoverCase{"EditCut", ID_EDIT_CUT, "剪切", "剪切被选对象并将其置于剪贴板上"},
                      HoverCase{"EditCopy", ID_EDIT_COPY, "复制", "复制被选对象并将其置于剪贴板上"},
                      HoverCase{"EditPaste", ID_EDIT_PASTE, "粘贴", "插入剪贴板内容"},
                      HoverCase{"FilePrint", ID_FILE_PRINT, "打印", "打印活动文档"},
                      HoverCase{"AppAbout", ID_APP_ABOUT, "关于", "显示程序信息，版本号和版权"},
                      HoverCase{"ChannelLayout", ID_CHANNEL_LAYOUT, "通道布局",
                                "设置通道的显示、区域、屏幕偏移和滚动步长"},
                      HoverCase{"ViewLeft", ID_VIEW_LEFT, "左移", "视图向左移动一步"},
                      HoverCase{"ViewRight", ID_VIEW_RIGHT, "右移", "视图向右移动一步"},
                      HoverCase{"ViewUp", ID_VIEW_UP, "上移", "视图向上移动一步"},
                      HoverCase{"ViewDown", ID_VIEW_DOWN, "下移", "视图向下移动一步"},
                      HoverCase{"ZoomIn", ID_ZOOM_IN, "放大", "放大一倍"},
                      HoverCase{"ZoomReset", ID_ZOOM_RESET, "原始大小", "恢复原始大小"},
                      HoverCase{"ZoomOut", ID_ZOOM_OUT, "缩小", "缩小一半"},
                      HoverCase{"ViewBitcolumns", ID_VIEW_BITCOLUMNS, "位列查看器",
                                "以位列方式查看任意文件"},
                      HoverCase{"RipHeader", ID_RIP_HEADER, "RIP 文件头", "查看并修改 RIP 文件头"}),
    test::ByName());

// These commands are not among the hover cases, so their prompts are read from the status tip of
// the action.
TEST_F(MainFrameTest, MenuItemsCarryTheirPrompts) {
    const struct {
        int32_t id;
        const char* prompt;
    } cases[] = {
        {ID_FILE_SAVE_AS, "将活动文档以一个新文件名保存"},
        {ID_FILE_PRINT_PREVIEW, "显示整页"},
        {ID_FILE_PRINT_SETUP, "改变打印机及打印选项"},
        {ID_FILE_MRU_FILE1, "打开该文档"},
        {ID_APP_EXIT, "退出应用程序；提示保存文档"},
        {ID_EDIT_UNDO, "撤消最后一步操作"},
        {ID_VIEW_TOOLBAR, "显示或隐藏工具栏"},
        {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.id);
        ASSERT_NE(Frame().Action(item.id), nullptr);
        EXPECT_EQ(Frame().Action(item.id)->statusTip(), QString::fromUtf8(item.prompt));
    }
}

TEST_F(MainFrameTest, AcceleratorTableGivesTheShortcuts) {
    // Whole lists are compared, so the order counts too: the first key is the one Qt treats as the
    // primary shortcut. An empty list demands that the command has no shortcut at all.
    const struct {
        int32_t id;
        QList<QKeySequence> keys;
    } cases[] = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_FILE_PRINT, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
        {ID_EDIT_UNDO,
         {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_CUT,
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY,
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE,
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
        {ID_FILE_SAVE_AS, {}},
        {ID_APP_EXIT, {}},
        {ID_APP_ABOUT, {}},
        {ID_ZOOM_IN, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.id);
        ASSERT_NE(Frame().Action(item.id), nullptr);
        EXPECT_EQ(Frame().Action(item.id)->shortcuts(), item.keys);
    }
}

TEST_F(MainFrameTest, CommandsNobodyHandlesAreDisabled) {
    for (int32_t id :
         {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Frame().Action(id)->isEnabled());
    }
    // A tool button takes its enabled state from its action; Cut is the sample that shows the
    // toolbar follows.
    EXPECT_FALSE(Button(ID_EDIT_CUT)->isEnabled());
    // The counterpart: these must be enabled with nothing but the untitled document open, so
    // disabling everything would not pass.
    for (int32_t id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT,
                       ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_APP_EXIT, ID_VIEW_TOOLBAR,
                       ID_VIEW_STATUS_BAR, ID_APP_ABOUT, ID_CHANNEL_LAYOUT, ID_VIEW_LEFT,
                       ID_ZOOM_RESET, ID_VIEW_BITCOLUMNS, ID_RIP_HEADER}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Frame().Action(id)->isEnabled());
    }
}

TEST_F(MainFrameTest, PaneKeysAndEditKeysTriggerNothing) {
    Frame().activateWindow();
    // Qt gives a window's shortcuts only to the active window. Without this wait the keys could go
    // nowhere, and the final check that nothing fired would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QList<QAction*> fired;
    // The search is recursive, so actions owned by menus, bars and docks are watched as well as
    // those of the frame itself.
    for (QAction* action : Frame().findChildren<QAction*>()) {
        QObject::connect(action, &QAction::triggered, [&fired, action]() { fired << action; });
    }
    // The keys do reach the window's shortcuts.
    QTest::keySequence(&Frame(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // Exactly one entry is allowed, so this also shows that Ctrl+N does not fire twice through
    // menu and toolbar.
    ASSERT_EQ(fired, QList<QAction*>{Frame().Action(ID_FILE_NEW)});
    fired.clear();
    // These ten sequences are all the keys the accelerator test expects for the six disabled
    // commands: one for each pane command and two for each edit command.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6),
          QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace),
          QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
          QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert),
          QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
        QTest::keySequence(&Frame(), keys);
    }
    EXPECT_TRUE(fired.isEmpty());
}

TEST_F(MainFrameTest, StatusBarHasTheIdleMessageAndTheLockIndicators) {
    EXPECT_EQ(Frame().MessageText(), QStringLiteral("就绪"));
    const struct {
        int32_t id;
        const char* text;
    } indicators[] = {
        {ID_INDICATOR_CAPS, "大写"}, {ID_INDICATOR_NUM, "数字"}, {ID_INDICATOR_SCRL, "滚动"}};
    // Each label must start to the right of where the previous one ended, and -1 lets the first
    // start at 0. QRect::right() is the last column inside, so a label at 0 with width 40 ends at
    // 39 and its neighbour may start at 40.
    int previousRight = -1;
    for (const auto& indicator : indicators) {
        QLabel* label = Frame().Indicator(indicator.id);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(indicator.text));
        EXPECT_GT(label->geometry().left(), previousRight) << "indicators out of order";
        previousRight = label->geometry().right();
    }
}

// A keyboard whose locks the test sets; a lock missing from the map cannot be told.
class FakeLockState : public LockState {
  public:
    // The map is shared because the frame takes ownership of this object; the test keeps its own
    // pointer and can change the locks afterwards.
    explicit FakeLockState(std::shared_ptr<std::map<int32_t, bool>> locks)
        : m_locks(std::move(locks)) {}
    // There are three answers: on, off, and no value for a lock that cannot be told, which the
    // frame must not treat as off.
    std::optional<bool> IsOn(int32_t indicatorId) const override {
        const auto found = m_locks->find(indicatorId);
        if (found == m_locks->end())
            return std::nullopt;
        return found->second;
    }

  private:
    std::shared_ptr<std::map<int32_t, bool>> m_locks;
};

TEST_F(MainFrameTest, LockPanesShowTheirTextOnlyWhileTheLockIsOn) {
    EXPECT_EQ(PlatformLockState(), nullptr) << "the offscreen platform tells no lock state";
    // Both lambdas read the labels anew on each call, so the same expression serves before and
    // after every change.
    const auto texts = [this]() {
        QStringList shown;
        for (int32_t id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
            shown << Frame().Indicator(id)->text();
        return shown;
    };
    const auto widths = [this]() {
        std::vector<int> shown;
        for (int32_t id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})
            shown.push_back(Frame().Indicator(id)->width());
        return shown;
    };
    // Measured while all three texts are shown, before any lock state is set, as the reference for
    // the check after the texts have changed.
    const std::vector<int> fullWidths = widths();
    // Caps is on, Num is off and Scroll is left out, so one setup covers all three answers.
    // Expected are a text, an empty pane and, for the unknown lock, its text again.
    auto locks = std::make_shared<std::map<int32_t, bool>>(
        std::map<int32_t, bool>{{ID_INDICATOR_CAPS, true}, {ID_INDICATOR_NUM, false}});
    Frame().SetLockState(std::make_unique<FakeLockState>(locks));
    EXPECT_EQ(texts(), (QStringList{"大写", "", "滚动"})) << "Scroll Lock cannot be told";

    (*locks)[ID_INDICATOR_NUM] = true;
    (*locks)[ID_INDICATOR_SCRL] = false;
    // Changing the map tells the frame nothing, so the new values must be picked up on the key
    // press. The key goes to the view, where the user's typing lands, and not to the frame itself.
    QTest::keyClick(m_app.View(), Qt::Key_NumLock);
    EXPECT_EQ(texts(), (QStringList{"大写", "数字", ""})) << "after a key";

    (*locks)[ID_INDICATOR_CAPS] = false;
    // A lock can be switched while another program has the keyboard, and then no key event arrives
    // here; becoming active must therefore read the locks again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&Frame(), &activate);
    EXPECT_EQ(texts(), (QStringList{"", "数字", ""})) << "after the window became active";
    // Layout changes are carried out through posted events, so they must run before the widths are
    // measured.
    QApplication::processEvents();
    EXPECT_EQ(widths(), fullWidths) << "a pane keeps its width without its text";

    // Taking the lock state away must bring all three texts back, although the map last had Caps
    // and Scroll off.
    Frame().SetLockState(nullptr);
    EXPECT_EQ(texts(), (QStringList{"大写", "数字", "滚动"}));
}

TEST_F(MainFrameTest, ViewMenuShowsAndHidesTheBarsAndTracksThem) {
    ASSERT_EQ(Frame().Bar(ID_VIEW_TOOLBAR), Frame().ToolBar());
    ASSERT_EQ(Frame().Bar(ID_VIEW_STATUS_BAR), Frame().statusBar());
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        SCOPED_TRACE(entry.name);
        QWidget* bar = Frame().Bar(entry.commandId);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->objectName(), QString::fromUtf8(entry.name));
        // The navigator's caption goes on with the view's zoom.
        EXPECT_TRUE(bar->windowTitle().startsWith(QString::fromUtf8(entry.title)));
        // The bars start shown, the docks hidden until asked for.
        const bool shown =
            entry.commandId == ID_VIEW_TOOLBAR || entry.commandId == ID_VIEW_STATUS_BAR;
        // Two triggers make a round trip, with widget and check mark compared after each. The
        // toolbar starts checked and shown, is hidden and unchecked by the first trigger, and
        // returns with the second. A hidden dock goes the other way.
        QAction* toggle = Frame().Action(entry.commandId);
        EXPECT_EQ(toggle->isChecked(), shown);
        EXPECT_EQ(bar->isHidden(), !shown);
        toggle->trigger();
        EXPECT_EQ(bar->isHidden(), shown);
        EXPECT_EQ(toggle->isChecked(), !shown);
        toggle->trigger();
        EXPECT_EQ(bar->isHidden(), !shown);
        EXPECT_EQ(toggle->isChecked(), shown);
    }
    // Hidden some other way (the bars' own context menu), the check follows.
    Frame().ToolBar()->toggleViewAction()->trigger();
    EXPECT_FALSE(Frame().Action(ID_VIEW_TOOLBAR)->isChecked());
}

// The overlay tints what the view shows where the dock's count found windows over the limit.
TEST_F(MainFrameTest, TheInkLoadOverlayTintsTheWindowsOverTheLimit) {
    RipFileBuilder builder(4, 16, 100);  // 128 x 100 dots, no resolution: 64 x 64 windows
    // The header must be changed before WriteTo, which puts it into the file.
    builder.Header().XDPI = 0;
    // All four channels are filled for x from 64 to 127 and y from 0 to 63, which is exactly the
    // second window of the first row. Four full channels add up to 400 %, while the other windows
    // stay empty, so one hot window is expected.
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < 64; ++y)
            for (int x = 64; x < 128; ++x)
                builder.SetDot(c, y, x);  // 400 %
    const std::string path = m_dir.File("hot.rip");
    builder.WriteTo(path);
    auto* panel = Frame().findChild<InkStatsPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(m_app.OpenDocumentFile(path));
    // The count may arrive after the file has opened; this keeps the event loop running until it
    // is there or the time is up.
    QTRY_VERIFY(panel->WholeFileCounts().has_value());
    ASSERT_EQ(panel->WholeFileCounts()->hotWindows.size(), 1u);
    CVELMORAView* view = m_app.View();
    // Taken before the overlay is switched on, since the expected tint is computed from this
    // picture and the hot windows, and the last check needs it again.
    const PixelCanvas plain = CanvasOf(test::ShownPicture(*view));

    QAction* toggle = Frame().Action(ID_VIEW_INK_OVERLAY);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    const PixelCanvas tinted = CanvasOf(test::ShownPicture(*view));
    EXPECT_TRUE(SamePicture(
        tinted, LiteralInkLoadTint(plain, view->State(), panel->WholeFileCounts()->hotWindows,
                                   panel->WholeFileCounts()->tacLimitPercent)));
    toggle->trigger();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(SamePicture(CanvasOf(test::ShownPicture(*view)), plain));
}

// A frame made after this one, as the next run makes it.
class NextFrame {
  public:
    // The frame gets a router and targets of its own, while the recent-file list is the one passed
    // in.
    explicit NextFrame(const RecentFileList& recentFiles)
        : m_router(CommandRoutes(), m_targets), m_frame(m_router, recentFiles) {}
    CMainFrame& operator*() { return m_frame; }
    CMainFrame* operator->() { return &m_frame; }

  private:
    // The order of these members matters: the router is built from the targets and the frame from
    // the router, and they are destroyed in reverse, so none outlives what it was given.
    CommandTargets m_targets;
    CommandRouter m_router;
    CMainFrame m_frame;
};

TEST_F(MainFrameTest, TheNextFrameShowsTheBarsTheUserLeftShown) {
    std::map<int32_t, bool> initiallyShown;
    for (const res::BarEntry& entry : res::kMainFrameBars)
        initiallyShown[entry.commandId] = !Frame().Bar(entry.commandId)->isHidden();
    for (const res::BarEntry& toggled : res::kMainFrameBars) {
        SCOPED_TRACE(toggled.name);
        Frame().Action(toggled.commandId)->trigger();
        // The first frame is still open here, so a bar's state must be remembered as soon as it is
        // toggled and not only when the window closes.
        NextFrame next(m_app.RecentFiles());
        for (const res::BarEntry& entry : res::kMainFrameBars) {
            // The inequality works as an exclusive or: only the toggled bar changes. If the
            // toolbar was shown and is the one toggled, true != true gives hidden; for another
            // shown bar, true != false leaves it shown.
            const bool shown =
                initiallyShown[entry.commandId] != (entry.commandId == toggled.commandId);
            EXPECT_EQ(!next->Bar(entry.commandId)->isHidden(), shown) << entry.name;
            EXPECT_EQ(next->Action(entry.commandId)->isChecked(), shown) << entry.name;
        }
        // Puts the bar back, so the next round again differs from the initial state by one bar
        // only.
        Frame().Action(toggled.commandId)->trigger();
    }
    // Hidden from the bars' own context menu, and with every bar hidden.
    Frame().ToolBar()->toggleViewAction()->trigger();
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        // A trigger flips the state, so bars already hidden must be passed over or they would
        // appear. The toolbar was hidden just above through its own action.
        if (entry.commandId != ID_VIEW_TOOLBAR && !Frame().Bar(entry.commandId)->isHidden())
            Frame().Action(entry.commandId)->trigger();
    }
    NextFrame next(m_app.RecentFiles());
    for (const res::BarEntry& entry : res::kMainFrameBars) {
        EXPECT_TRUE(next->Bar(entry.commandId)->isHidden()) << entry.name;
        EXPECT_FALSE(next->Action(entry.commandId)->isChecked()) << entry.name;
    }
}

TEST_F(MainFrameTest, TheNextFrameFindsTheToolbarWhereTheLastOneClosed) {
    // Shows that the top is where the toolbar goes when no other place was left behind, so finding
    // it on the left later means something.
    NextFrame fresh(m_app.RecentFiles());
    EXPECT_EQ(fresh->toolBarArea(fresh->ToolBar()), Qt::TopToolBarArea);
    // Adding a toolbar that the window already holds moves it to the given area.
    Frame().addToolBar(Qt::LeftToolBarArea, Frame().ToolBar());
    // The position is expected to carry over from a closed window, so the close must come before
    // the next frame is built.
    Frame().close();
    NextFrame next(m_app.RecentFiles());
    EXPECT_EQ(next->toolBarArea(next->ToolBar()), Qt::LeftToolBarArea);
    // Closing the window hides everything in it, which must not be remembered as the user hiding
    // the toolbar.
    EXPECT_FALSE(next->ToolBar()->isHidden());
}

TEST_F(MainFrameTest, InitialCaptionNamesTheUntitledDocument) {
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("无标题 - VELMORA"));
    EXPECT_TRUE(Frame().isVisible());
}

TEST_F(MainFrameTest, ExitClosesTheMainWindow) {
    bool closed = false;
    // The slot runs directly within the signal, so the flag is already set when trigger() returns.
    QObject::connect(&Frame(), &CMainFrame::Closed, [&closed]() { closed = true; });
    Frame().Action(ID_APP_EXIT)->trigger();
    EXPECT_TRUE(closed);
    // The frame is read again after closing, so closing must hide the window without deleting it.
    EXPECT_FALSE(Frame().isVisible());
}

}  // namespace
}  // namespace velmora::test
