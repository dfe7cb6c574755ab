/*
 * Passes frames between the requesting thread and one drawing thread through two single slots,
 * m_waiting and m_finished, both guarded by m_mutex. Request fills the first and wakes Run, which
 * draws with the mutex released, fills the second and calls m_ready, after which TakeFinished
 * empties it. A frame is delivered only while its id still equals m_lastId.
 */
#include "view/draw_engine.h"

namespace velmora {

FrameDocument::FrameDocument(const CVELMORADoc& from) : m_doc(*this, from.m_fileSystem) {
    m_doc.CopySettingsFrom(from);
}

// m_thread is declared last, so the mutex, the condition variable and the slots exist before Run
// starts using them.
DrawEngine::DrawEngine(std::function<void()> ready)
    : m_ready(std::move(ready)), m_thread([this] { Run(); }) {}

DrawEngine::~DrawEngine() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
        if (m_running)
            m_running->Cancel();
    }
    m_wake.notify_all();
    // Joined with the mutex released, since Run must lock it once more after a draw before it can
    // see m_stopping.
    m_thread.join();
}

uint64_t DrawEngine::Request(const CVELMORADoc& doc, const ViewState& view, int32_t width,
                             int32_t height, ComposeFunction compose) {
    auto job = std::make_unique<Job>();
    job->view = view;
    job->width = width;
    job->height = height;
    job->compose = std::move(compose);
    job->document = std::make_unique<FrameDocument>(doc);
    uint64_t id = 0;
    {
        const std::lock_guard lock(m_mutex);
        id = job->id = ++m_lastId;
        m_waiting = std::move(job);
        if (m_running)
            m_running->Cancel();
        m_finished.reset();
    }
    m_wake.notify_all();
    return id;
}

std::unique_ptr<DrawnFrame> DrawEngine::TakeFinished() {
    const std::lock_guard lock(m_mutex);
    if (m_finished && m_finished->id != m_lastId)
        m_finished.reset();
    return std::move(m_finished);
}

bool DrawEngine::Busy() const {
    const std::lock_guard lock(m_mutex);
    return m_lastDone != m_lastId;
}

double DrawEngine::Progress() const {
    const std::lock_guard lock(m_mutex);
    return m_running ? m_running->Progress() : 0.0;
}

void DrawEngine::Run() {
    for (;;) {
        std::unique_ptr<Job> job;
        std::shared_ptr<JobControl> control;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_waiting; });
            if (m_stopping)
                return;
            job = std::move(m_waiting);
            control = m_running = std::make_shared<JobControl>();
        }
        auto frame = std::make_unique<DrawnFrame>();
        frame->id = job->id;
        frame->view = job->view;
        frame->picture = PixelCanvas(job->width, job->height);
        CVELMORADoc& doc = job->document->Doc();
        doc.SetLoadControl(control.get());
        job->compose(doc, job->view, frame->picture);
        // The document outlives this turn of the loop inside the frame, but the control need not,
        // so the raw pointer is taken back first.
        doc.SetLoadControl(nullptr);
        frame->document = std::move(job->document);
        bool deliver = false;
        {
            const std::lock_guard lock(m_mutex);
            m_running.reset();
            // If request 5 arrives while 4 is drawn, m_lastId is 5 and the picture of 4 is not
            // stored.
            if (!control->Cancelled() && job->id == m_lastId) {
                m_finished = std::move(frame);
                deliver = true;
            }
            if (!m_waiting)
                m_lastDone = job->id;
        }
        // A superseded frame is released here, on the engine's thread, not kept.
        frame.reset();
        // Called without the mutex, so that the callback may itself call TakeFinished, which locks
        // it.
        if (deliver)
            m_ready();
    }
}

}  // namespace velmora
