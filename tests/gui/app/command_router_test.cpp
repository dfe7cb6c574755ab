/*
 * Checks that a command id reaches exactly one object, chosen by asking order and not by table
 * position. The handlers in the route table do nothing but append to g_calls, which the
 * parameterized test reads after routing each id.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_router.h"

namespace velmora::test {
namespace {

struct Call {
    CommandTarget target;
    int32_t id;
};
std::vector<Call> g_calls;

// One instantiation per target gives each route its own plain function, so the recorded target
// shows which handler ran.
template <CommandTarget Target>
void Record(const CommandTargets&, int32_t id) {
    g_calls.push_back({Target, id});
}

template <CommandTarget Target>
constexpr CommandHandler kRecorder{Target, &Record<Target>};

// Deliberately listed against the asking order, so table order cannot pass for routing.
constexpr CommandRoute kRoutes[] = {
    {10, 10, kRecorder<CommandTarget::Application>},
    {10, 10, kRecorder<CommandTarget::Document>},
    {20, 20, kRecorder<CommandTarget::Application>},
    {20, 20, kRecorder<CommandTarget::Frame>},
    {30, 30, kRecorder<CommandTarget::Frame>},
    {30, 30, kRecorder<CommandTarget::DocumentBase>},
    {30, 30, kRecorder<CommandTarget::View>},
    {40, 49, kRecorder<CommandTarget::Application>},
};

struct RouteCase {
    int32_t id;
    bool handled;
    // Not compared when handled is false, since the test returns before that.
    CommandTarget expected;
};

class CommandRouterTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(CommandRouterTest, FirstObjectInAskingOrderWins) {
    const RouteCase& route = GetParam();
    CommandTargets targets;
    const CommandRouter router(kRoutes, targets);
    // The list is global and outlives a case, so calls left from the previous id must go first.
    g_calls.clear();
    EXPECT_EQ(router.Route(route.id), route.handled);
    // Asking must not run the handler: the single call expected below has to come from Route
    // alone.
    EXPECT_EQ(router.HasHandler(route.id), route.handled);
    if (!route.handled) {
        EXPECT_TRUE(g_calls.empty());
        return;
    }
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].target, route.expected);
    EXPECT_EQ(g_calls[0].id, route.id);
}

// Ids 40, 47 and 49 hit both ends and the inside of the 40 to 49 range, while 39 and 50 lie just
// outside it. For 30, View wins although its route is listed last of three.
INSTANTIATE_TEST_SUITE_P(Table, CommandRouterTest,
                         ::testing::Values(RouteCase{10, true, CommandTarget::Document},
                                           RouteCase{20, true, CommandTarget::Frame},
                                           RouteCase{30, true, CommandTarget::View},
                                           RouteCase{40, true, CommandTarget::Application},
                                           RouteCase{47, true, CommandTarget::Application},
                                           RouteCase{49, true, CommandTarget::Application},
                                           RouteCase{50, false, CommandTarget::View},
                                           RouteCase{39, false, CommandTarget::View}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

}  // namespace
}  // namespace velmora::test
