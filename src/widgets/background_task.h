#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "base/parallel.h"

namespace velmora {

// Runs one long job of the core away from the GUI thread, so the window keeps answering while
// a file is counted, compared or summarised. The GUI thread only starts it, reads its
// progress and may cancel it; the job itself may use ParallelFor. Signals arrive on the
// task's own thread (the GUI thread). Deleting the task cancels the job and waits for it.
class BackgroundTask : public QObject {
    Q_OBJECT
  public:
    using Work = std::function<void(JobControl& control)>;

    explicit BackgroundTask(QObject* parent = nullptr);
    ~BackgroundTask() override;

    // Starts `work`, first cancelling and waiting for a job still running (whose Finished
    // then never comes): only the newest job reports.
    void Start(Work work);
    // Asks the running job to stop; Finished(true) follows once it has.
    void Cancel();
    bool IsRunning() const { return m_running; }
    double Progress() const { return m_control ? m_control->Progress() : 0.0; }

  Q_SIGNALS:
    // Every 50 ms while the job runs.
    void ProgressChanged(double progress);
    // Once per job that was not superseded; `cancelled` when it stopped on a cancel request.
    void Finished(bool cancelled);

  private:
    void OnTick();
    void StopAndWait();

    std::shared_ptr<JobControl> m_control;
    std::thread m_thread;
    QTimer m_progressTimer;
    std::shared_ptr<std::atomic<bool>> m_done;  // raised by the job when it has returned
    bool m_running = false;
};

}  // namespace velmora
