#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/parallel.h"
#include "base/pixel_canvas.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"

namespace velmora {

// The compose function of the view that is shown: ComposeChannelView for the dot view, or
// another view's own, with the same contract (loads through the document, draws the whole
// canvas).
using ComposeFunction =
    std::function<void(CVELMORADoc& doc, const ViewState& view, PixelCanvas& canvas)>;

// A document of one frame's own: the settings of the window's document at the moment of the
// request, with buffers that only this frame loads, and whatever the draw reported to the
// user kept back instead of shown.
class FrameDocument : private IUserInteraction {
  public:
    explicit FrameDocument(const CVELMORADoc& from);

    CVELMORADoc& Doc() { return m_doc; }
    // Whether the draw reported anything (the file could not be opened): the frame then shows
    // nothing of its own, and the window draws the way it reports failures.
    bool Reported() const { return !m_reports.empty(); }

  private:
    std::optional<std::string> AskOpenFileName(const OpenFileRequest&) override {
        return std::nullopt;
    }
    void ShowMessage(const std::string& text) override { m_reports.push_back(text); }
    bool AskYesNo(const std::string&) override { return false; }
    void ShowMessageAfterPaint(const std::string& text) override { m_reports.push_back(text); }
    bool RunChannelLayoutDialog(ColorViewValues&) override { return false; }
    void RunHeaderDialog(const std::string&, const std::function<void()>&) override {}
    void SetCaption(const std::string&) override {}
    void AddToRecentFiles(const std::string&) override {}

    std::vector<std::string> m_reports;
    CVELMORADoc m_doc;
};

// A finished frame: the picture of the request `id` and the document that loaded it.
struct DrawnFrame {
    uint64_t id = 0;
    ViewState view;
    PixelCanvas picture;
    std::unique_ptr<FrameDocument> document;
};

// Draws frames away from the GUI thread, one at a time, on a thread of its own (the load in
// it runs on the shared workers). A request copies what the frame reads of the document
// (FrameDocument), so the document may change at once. A newer request supersedes an older
// one: a waiting one is dropped, a running one is cancelled between bands and never
// finishes. Safe to call from one thread (the GUI thread).
class DrawEngine {
  public:
    // `ready` is called on the engine's thread whenever a frame may be taken (TakeFinished).
    explicit DrawEngine(std::function<void()> ready);
    // Cancels the running draw and waits for it; nothing is called afterwards.
    ~DrawEngine();
    DrawEngine(const DrawEngine&) = delete;
    DrawEngine& operator=(const DrawEngine&) = delete;

    // Asks for the frame of `view` in a client of width x height pixels composed by
    // `compose` from a copy of `doc`'s settings; returns its id, larger than every earlier one.
    uint64_t Request(const CVELMORADoc& doc, const ViewState& view, int32_t width, int32_t height,
                     ComposeFunction compose);
    // The newest finished frame not yet taken, if it is of the newest request; null otherwise.
    std::unique_ptr<DrawnFrame> TakeFinished();
    // Whether the newest request is still to finish.
    bool Busy() const;
    // The progress of the running draw, 0 to 1.
    double Progress() const;

  private:
    struct Job {
        uint64_t id = 0;
        ViewState view;
        int32_t width = 0;
        int32_t height = 0;
        ComposeFunction compose;
        std::unique_ptr<FrameDocument> document;
    };

    void Run();

    std::function<void()> m_ready;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<Job> m_waiting;
    std::shared_ptr<JobControl> m_running;  // the control of the draw in progress
    std::unique_ptr<DrawnFrame> m_finished;
    uint64_t m_lastId = 0;
    uint64_t m_lastDone = 0;  // the newest id finished or dropped
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace velmora
