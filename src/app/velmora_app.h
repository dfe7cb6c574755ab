#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_router.h"
#include "app/language.h"

namespace velmora {

class CMainFrame;
class CVELMORADoc;
class CVELMORAView;
class FrameworkDocument;
class QtUserInteraction;
class RecentFileList;

// What the window's command line asks for.
struct WindowCommandLine {
    std::string file;                  // the file system's bytes; empty for none
    std::optional<Language> language;  // --lang, for this run only
};

// The application: start-up, the objects of the one document, and the commands the
// framework's application handles. Needs a QApplication.
class CVELMORAApp {
  public:
    CVELMORAApp();
    ~CVELMORAApp();
    CVELMORAApp(const CVELMORAApp&) = delete;
    CVELMORAApp& operator=(const CVELMORAApp&) = delete;

    // The window's command line (program name first), each argument as the file system's
    // bytes (argv); names the application first. --help and --version print and end the
    // process, and so does a malformed option. The FILE to open, its bytes kept as given even
    // where they are no valid text, and the language of --lang; nothing, after a message on
    // stderr, for more than one FILE or a language other than zh and en. Needs only a
    // QCoreApplication.
    static std::optional<WindowCommandLine> ParseCommandLine(
        const std::vector<std::string>& arguments);
    // Start-up with the full argument list, as ParseCommandLine takes it: a FILE argument is
    // opened as the RIP open command opens a chosen file. False when the command line is
    // refused. The window opens even when FILE is refused, with the refusal's message over it.
    bool InitInstance(const std::vector<std::string>& arguments);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CVELMORAView* View() const { return m_targets.view; }
    CVELMORADoc& Document() const { return *m_document; }
    RecentFileList& RecentFiles() const { return *m_recentFiles; }

    // Opens the file at `path` (the file system's bytes, made absolute) as RIP, as the RIP
    // open command does after its dialog; false when the command refused it, after its message.
    bool OpenDocumentFile(const std::string& path);

    void OnFileNew();
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnAppExit();
    // ID_FILE_MRU_FILE1 + n opens entry n; an entry the open command refuses leaves the list.
    void OnOpenRecentFile(int32_t id);
    // ID_VIEW_DOTS or ID_VIEW_TONE: the view draws that picture from now on, in this run and
    // the next ones.
    void OnViewMode(int32_t id);
    // ID_VIEW_LANGUAGE_ZH or ID_VIEW_LANGUAGE_EN: the window speaks that language at once, in
    // this run and the next ones.
    void OnViewLanguage(int32_t id);

  private:
    void CreateDocumentFrameAndView();

    CommandTargets m_targets;
    CommandRouter m_router{CommandRoutes(), m_targets};
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::unique_ptr<QtUserInteraction> m_ui;
    std::unique_ptr<CVELMORADoc> m_document;
    std::unique_ptr<FrameworkDocument> m_documentBase;
    std::unique_ptr<CMainFrame> m_frame;  // owns the view; goes before the document
};

}  // namespace velmora
