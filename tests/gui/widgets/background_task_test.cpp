/*
 * Checks how BackgroundTask starts, cancels, replaces and destroys jobs that run on another
 * thread. The tests wait with QSignalSpy or QTest because both keep the event loop turning,
 * through which the job's reports reach the GUI thread. State that a test polls while a job runs
 * is atomic.
 */
#include "widgets/background_task.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// A job that runs until it is cancelled, saying when it has started.
BackgroundTask::Work UntilCancelled(std::atomic<bool>& started) {
    // The lambda keeps a reference, so the flag must outlive the job. Progress is set before the
    // flag, so whoever sees started can count on 30 of 100, or 0.3.
    return [&started](JobControl& control) {
        control.SetTotal(100);
        control.Advance(30);
        started = true;
        while (!control.Cancelled())
            std::this_thread::sleep_for(1ms);
    };
}

TEST(BackgroundTaskTest, AJobRunsOffTheGuiThreadAndReportsOnIt) {
    BackgroundTask task;
    QSignalSpy finished(&task, &BackgroundTask::Finished);
    std::thread::id jobThread;
    std::atomic<int64_t> sum{0};
    task.Start([&](JobControl& control) {
        jobThread = std::this_thread::get_id();
        control.SetTotal(1000);
        // Ranges exclude their end, so the advances add up to 1000 and progress ends at 1.0. The
        // sum is atomic because ranges may run at the same time.
        ParallelFor(1000, 10, [&](int64_t first, int64_t end) {
            for (int64_t i = first; i < end; ++i)
                sum += i;
            control.Advance(end - first);
        });
    });
    EXPECT_TRUE(task.IsRunning());
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(task.IsRunning());
    // The signal's argument says whether the job was cancelled.
    EXPECT_EQ(finished.takeFirst().at(0).toBool(), false);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(sum.load(), 999 * 1000 / 2);
    EXPECT_DOUBLE_EQ(task.Progress(), 1.0);
}

TEST(BackgroundTaskTest, CancelStopsTheJobAndSaysSo) {
    BackgroundTask task;
    QSignalSpy finished(&task, &BackgroundTask::Finished);
    QSignalSpy progress(&task, &BackgroundTask::ProgressChanged);
    std::atomic<bool> started{false};
    task.Start(UntilCancelled(started));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_DOUBLE_EQ(progress.last().at(0).toDouble(), 0.3);
    task.Cancel();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.takeFirst().at(0).toBool(), true);
}

TEST(BackgroundTaskTest, OnlyTheNewestJobReports) {
    BackgroundTask task;
    QSignalSpy finished(&task, &BackgroundTask::Finished);
    std::atomic<bool> started{false};
    std::atomic<int> runs{0};
    task.Start(UntilCancelled(started));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    // The first job ends only when cancelled, and no test code does so: Start has to. All five
    // short jobs run, yet a single Finished arrives.
    for (int i = 0; i < 5; ++i)
        task.Start([&](JobControl&) { ++runs; });
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(runs.load(), 5);
}

TEST(BackgroundTaskTest, DeletingTheTaskCancelsAndWaitsForItsJob) {
    // The flags live outside the block so that they outlast the task. Finding ended set right
    // after the block proves that the destructor waited for the job.
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        auto task = std::make_unique<BackgroundTask>();
        task->Start([&](JobControl& control) {
            started = true;
            while (!control.Cancelled())
                std::this_thread::sleep_for(1ms);
            ended = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    }
    EXPECT_TRUE(ended.load());
    // The report the job posted went with the task.
    QTest::qWait(20);
}

}  // namespace
}  // namespace velmora
