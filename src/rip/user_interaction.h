#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora {

struct ColorViewValues;

// What an Open file dialog asks for: its title and the folder it starts in, each empty for
// the dialog's own.
struct OpenFileRequest {
    std::string title;
    std::string folder;
};

// Everything the document's commands need from the user or the screen. The Qt layer
// implements it with real widgets; unit tests script it.
class IUserInteraction {
  public:
    virtual ~IUserInteraction() = default;

    // The Open file dialog; empty when the user cancels or closes it.
    virtual std::optional<std::string> AskOpenFileName(const OpenFileRequest& request) = 0;
    // A modal message box with the text alone and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal question box with the text and the buttons Yes and No; true for Yes, false for
    // No or a box closed without an answer.
    virtual bool AskYesNo(const std::string& text) = 0;
    // For failures found while drawing: the box appears once the paint has finished, and
    // never more than one at a time (a second report while one is pending or open is
    // dropped), so a repaint under the box cannot stack boxes without end.
    virtual void ShowMessageAfterPaint(const std::string& text) = 0;
    // Runs the channel layout dialog on `values`; true when the user left it with OK, in
    // which case `values` holds what the dialog accepted. Untouched otherwise.
    virtual bool RunChannelLayoutDialog(ColorViewValues& values) = 0;
    // Runs the header inspector on the file at `path` (possibly empty). `rewritten` is called
    // after each Update that rewrote the file, while the inspector is still open.
    virtual void RunHeaderDialog(const std::string& path,
                                 const std::function<void()>& rewritten) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // A file that opened successfully goes to the top of the recent-file list.
    virtual void AddToRecentFiles(const std::string& path) = 0;
};

}  // namespace velmora
