/*
 * Checks the parallel loop and the two objects used around it. ParallelFor cuts a count into
 * ranges and hands them to a body that may run on several threads, so the tests gather what the
 * bodies did in atomics and judge it after the loop returns. ScopedWorkerLimit lowers the worker
 * count for as long as it lives, and JobControl collects progress that bodies report from their
 * threads.
 */
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

struct SplitCase {
    const char* name;
    int64_t count;
    int64_t grain;
    int32_t workers;
};

class ParallelForTest : public testing::TestWithParam<SplitCase> {};

// Every index is visited exactly once, by ranges that stay within the grain, whatever the
// number of workers.
TEST_P(ParallelForTest, CoversEveryIndexOnceWithinTheGrain) {
    const SplitCase& c = GetParam();
    const ScopedWorkerLimit limit(c.workers);
    // A negative count means no indexes, hence the clamp before the cast to size_t. The atomics
    // can't be copied or moved, so the vector gets its full size at once.
    std::vector<std::atomic<int>> visits(static_cast<size_t>(std::max<int64_t>(c.count, 0)));
    std::atomic<int64_t> longest{0};
    ParallelFor(c.count, c.grain, [&](int64_t first, int64_t end) {
        ASSERT_LT(first, end);
        int64_t seen = longest.load();
        // Raises the shared maximum without a lock: a failed exchange reloads seen, and the loop
        // ends once a range at least as long is recorded.
        while (end - first > seen && !longest.compare_exchange_weak(seen, end - first)) {
        }
        for (int64_t i = first; i < end; ++i)
            visits[static_cast<size_t>(i)].fetch_add(1);
    });
    for (size_t i = 0; i < visits.size(); ++i)
        ASSERT_EQ(visits[i].load(), 1) << "index " << i;
    // A grain of 0 counts as 1.
    EXPECT_LE(longest.load(), std::max<int64_t>(c.grain, 1));
}

// 1001 is 62 * 16 + 9, so it can't be cut into full ranges of 16.
INSTANTIATE_TEST_SUITE_P(
    Splits, ParallelForTest,
    testing::Values(SplitCase{"Nothing", 0, 8, 4}, SplitCase{"Negative", -5, 8, 4},
                    SplitCase{"OneRange", 7, 8, 4}, SplitCase{"ExactMultiple", 64, 8, 4},
                    SplitCase{"Ragged", 1001, 16, 4}, SplitCase{"GrainZero", 37, 0, 4},
                    SplitCase{"OneWorker", 1001, 16, 1}, SplitCase{"TwoWorkers", 1001, 16, 2},
                    SplitCase{"AllWorkers", 100000, 64, 1 << 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParallelForErrorTest, AnExceptionOfABodyIsThrownByTheLoop) {
    EXPECT_THROW(ParallelFor(1000, 10,
                             [](int64_t first, int64_t) {
                                 if (first >= 500)
                                     throw std::runtime_error("band failed");
                             }),
                 std::runtime_error);
}

TEST(ScopedWorkerLimitTest, TheSmallestLimitAliveHolds) {
    // May be 1 on a small machine, which is why the expectations below take a minimum.
    const int32_t all = WorkerCount();
    {
        const ScopedWorkerLimit two(2);
        EXPECT_EQ(WorkerCount(), std::min(all, 2));
        {
            // A limit of 0 still leaves one worker.
            const ScopedWorkerLimit one(0);
            EXPECT_EQ(WorkerCount(), 1);
        }
        EXPECT_EQ(WorkerCount(), std::min(all, 2));
    }
    EXPECT_EQ(WorkerCount(), all);
}

TEST(JobControlTest, ProgressIsDoneOverTotalWithinZeroAndOne) {
    JobControl control;
    EXPECT_EQ(control.Progress(), 0.0);
    control.Advance(5);
    EXPECT_EQ(control.Progress(), 0.0);  // total not known yet
    // The 5 units advanced before the total was known still count: 5 / 20 = 0.25.
    control.SetTotal(20);
    EXPECT_DOUBLE_EQ(control.Progress(), 0.25);
    // Adds 15 in single steps from the workers; a lost update would leave the sum below 20.
    ParallelFor(15, 1, [&](int64_t first, int64_t end) { control.Advance(end - first); });
    EXPECT_DOUBLE_EQ(control.Progress(), 1.0);
    control.Advance(100);
    EXPECT_DOUBLE_EQ(control.Progress(), 1.0);
    EXPECT_FALSE(control.Cancelled());
    control.Cancel();
    EXPECT_TRUE(control.Cancelled());
}

}  // namespace
}  // namespace velmora
