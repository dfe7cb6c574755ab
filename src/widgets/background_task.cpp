#include "widgets/background_task.h"

#include "widgets/memory_trim.h"

namespace velmora {

namespace {
// Also how soon a finished job is told: the GUI thread looks at the job this often.
constexpr int kProgressIntervalMs = 50;
}  // namespace

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &BackgroundTask::OnTick);
}

BackgroundTask::~BackgroundTask() {
    StopAndWait();
}

void BackgroundTask::Start(Work work) {
    StopAndWait();
    m_control = std::make_shared<JobControl>();
    m_done = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    m_progressTimer.start();
    // The job only raises its flag: the GUI thread's own timer sees it, so nothing of the job
    // crosses threads through Qt's event queue, and a superseded job's flag is never looked at.
    m_thread = std::thread([work = std::move(work), control = m_control, done = m_done] {
        work(*control);
        done->store(true, std::memory_order_release);
    });
}

void BackgroundTask::Cancel() {
    if (m_control)
        m_control->Cancel();
}

void BackgroundTask::OnTick() {
    Q_EMIT ProgressChanged(Progress());
    if (!m_done || !m_done->load(std::memory_order_acquire))
        return;
    m_thread.join();
    m_done.reset();
    m_running = false;
    m_progressTimer.stop();
    TrimFreedMemorySoon();
    Q_EMIT Finished(m_control->Cancelled());
}

void BackgroundTask::StopAndWait() {
    if (!m_thread.joinable())
        return;
    m_control->Cancel();
    m_thread.join();
    m_done.reset();
    m_running = false;
    m_progressTimer.stop();
}

}  // namespace velmora
