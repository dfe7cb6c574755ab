#include "widgets/background_task.h"

#include <QMetaObject>

namespace velmora {

namespace {
constexpr int kProgressIntervalMs = 100;
}

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {
    m_progressTimer.setInterval(kProgressIntervalMs);
    connect(&m_progressTimer, &QTimer::timeout, this,
            [this] { Q_EMIT ProgressChanged(Progress()); });
}

BackgroundTask::~BackgroundTask() {
    StopAndWait();
}

void BackgroundTask::Start(Work work) {
    StopAndWait();
    m_control = std::make_shared<JobControl>();
    const uint64_t generation = ++m_generation;
    m_running = true;
    m_progressTimer.start();
    // The job reports back through the event loop; a report posted by a job that was
    // superseded, or by a task that is gone, is dropped with the task's posted events or by
    // the generation check.
    m_thread = std::thread([this, work = std::move(work), control = m_control, generation] {
        work(*control);
        const bool cancelled = control->Cancelled();
        QMetaObject::invokeMethod(
            this,
            [this, generation, cancelled] {
                if (generation != m_generation || !m_running)
                    return;
                m_running = false;
                m_progressTimer.stop();
                Q_EMIT Finished(cancelled);
            },
            Qt::QueuedConnection);
    });
}

void BackgroundTask::Cancel() {
    if (m_control)
        m_control->Cancel();
}

void BackgroundTask::StopAndWait() {
    if (!m_thread.joinable())
        return;
    m_control->Cancel();
    m_thread.join();
    m_running = false;
    m_progressTimer.stop();
}

}  // namespace velmora
