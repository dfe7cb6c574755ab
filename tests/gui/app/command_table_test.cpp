#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <set>
#include <string>

#include "app/command_router.h"
#include "app/main_frame.h"
#include "app_test_support.h"
#include "res/accelerators.h"
#include "res/bars.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/toolbar_images.h"

namespace velmora::test {
namespace {

// Every command a user can give: the menus' items, the toolbar's buttons, the accelerators' keys
// and the bar rows' View-menu items.
std::set<int32_t> Commands() {
    std::set<int32_t> ids;
    for (const res::MenuPopup& popup : res::MainMenu()) {
        for (const res::MenuItem& item : popup.items)
            ids.insert(item.id);
    }
    for (int32_t id : res::MainToolbarButtons())
        ids.insert(id);
    for (const res::Accelerator& accelerator : res::MainAccelerators())
        ids.insert(accelerator.id);
    for (const res::BarEntry& bar : res::kMainFrameBars)
        ids.insert(bar.commandId);
    ids.erase(ID_SEPARATOR);
    return ids;
}

// The framework's commands that nobody handles, shown disabled.
const std::set<int32_t> kUnhandled = {ID_EDIT_UNDO,  ID_EDIT_CUT,  ID_EDIT_COPY,
                                      ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE};
// Items checked as one of a choice, not flipped: choosing the one that is checked keeps it.
const std::set<int32_t> kChoices = {ID_VIEW_DOTS, ID_VIEW_TONE};

class CommandTableTest : public AppTest {
  protected:
    void SetUp() override { Start(); }
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    // The id and what the user sees of it, for the failures.
    std::string Named(int32_t id) {
        const QAction* action = Frame().Action(id);
        const std::string shown =
            action ? (action->text() + QLatin1Char(' ') + action->toolTip()).toStdString() : "";
        return "command " + std::to_string(id) + " " + shown;
    }
};

TEST_F(CommandTableTest, EveryCommandHasAPromptAndARouteUnlessNobodyHandlesIt) {
    const CommandTargets none;
    const CommandRouter router(CommandRoutes(), none);
    for (int32_t id : Commands()) {
        SCOPED_TRACE(Named(id));
        const QString prompt = res::CommandPrompt(id);
        EXPECT_FALSE(prompt.isEmpty()) << "no status-bar prompt";
        ASSERT_NE(Frame().Action(id), nullptr);
        EXPECT_EQ(Frame().Action(id)->statusTip(), prompt);
        EXPECT_EQ(router.HasHandler(id), !kUnhandled.contains(id)) << "route";
    }
}

// A toggle's check mark is the state it toggles: set wrong behind the frame's back, the next
// update puts it right, and after a trigger it stays with the new state.
TEST_F(CommandTableTest, EveryToggleChecksTheStateItToggles) {
    for (const res::BarEntry& bar : res::kMainFrameBars) {
        EXPECT_TRUE(Frame().Action(bar.commandId)->isCheckable()) << bar.name;
        if (const auto* dock = qobject_cast<QDockWidget*>(Frame().Bar(bar.commandId))) {
            EXPECT_NE(dock->widget(), nullptr) << bar.name << " shows nothing";
        }
    }
    for (int32_t id : Commands()) {
        QAction* action = Frame().Action(id);
        if (!action->isCheckable())
            continue;
        SCOPED_TRACE(Named(id));
        const auto followsTheState = [this, action](bool expected) {
            action->setChecked(!expected);
            Frame().UpdateCommandUI();
            return action->isChecked() == expected;
        };
        const bool before = action->isChecked();
        EXPECT_TRUE(followsTheState(before));
        action->trigger();
        const bool after = kChoices.contains(id) || !before;
        EXPECT_EQ(action->isChecked(), after);
        EXPECT_TRUE(followsTheState(after)) << "the trigger changed the mark, not the state";
        if (kChoices.contains(id)) {
            for (int32_t other : kChoices)
                EXPECT_EQ(Frame().Action(other)->isChecked(), other == id) << other;
        } else {
            action->trigger();
            EXPECT_TRUE(followsTheState(before));
        }
    }
}

}  // namespace
}  // namespace velmora::test
