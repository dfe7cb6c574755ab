/*
 * Holds the program's routing table and looks commands up in it. Route and HasHandler both rest on
 * Find, so a command counts as handled exactly when Route would call something for it. Find
 * returns the matching line, and Route calls that line's handler with the set of targets and the
 * id.
 */
#include "app/command_router.h"

#include <array>

#include "app/framework_document.h"
#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "res/resource.h"
#include "rip/velmora_doc.h"
#include "view/velmora_view.h"

namespace velmora {
namespace {

// Undo, Cut, Copy, Paste, F6 and Shift+F6 have no line: nobody handles them.
constexpr std::array kCommandRoutes = {
    // id                                        handled by
    CommandRoute{ID_FILE_NEW, ID_FILE_NEW, Handle<&CVELMORAApp::OnFileNew>},
    CommandRoute{ID_FILE_OPEN, ID_FILE_OPEN, Handle<&CVELMORADoc::OnFileOpenRip>},
    CommandRoute{ID_FILE_SAVE, ID_FILE_SAVE, Handle<&FrameworkDocument::OnFileSave>},
    CommandRoute{ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, Handle<&FrameworkDocument::OnFileSaveAs>},
    CommandRoute{ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, Handle<&CVELMORAApp::OnFilePrintSetup>},
    CommandRoute{ID_FILE_PRINT, ID_FILE_PRINT, Handle<&CVELMORAView::OnFilePrint>},
    CommandRoute{ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_DIRECT, Handle<&CVELMORAView::OnFilePrint>},
    CommandRoute{ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_PREVIEW,
                 Handle<&CVELMORAView::OnFilePrintPreview>},
    CommandRoute{ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, Handle<&CVELMORAApp::OnOpenRecentFile>},
    CommandRoute{ID_APP_EXIT, ID_APP_EXIT, Handle<&CVELMORAApp::OnAppExit>},
    // Every bar of the frame, the toolbar, the status bar and each dock alike.
    CommandRoute{AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST,
                 Handle<&CMainFrame::OnBarCheck>},
    CommandRoute{ID_VIEW_INK_OVERLAY, ID_VIEW_INK_OVERLAY, Handle<&CMainFrame::OnViewInkOverlay>},
    CommandRoute{ID_FILE_COMPARE, ID_COMPARE_LEAVE, Handle<&CMainFrame::OnCompareCommand>},
    CommandRoute{ID_APP_ABOUT, ID_APP_ABOUT, Handle<&CVELMORAApp::OnAppAbout>},
    CommandRoute{ID_CHANNEL_LAYOUT, ID_CHANNEL_LAYOUT, Handle<&CVELMORADoc::OnChannelLayout>},
    CommandRoute{ID_VIEW_LEFT, ID_VIEW_LEFT, Handle<&CVELMORAView::OnViewLeft>},
    CommandRoute{ID_VIEW_RIGHT, ID_VIEW_RIGHT, Handle<&CVELMORAView::OnViewRight>},
    CommandRoute{ID_VIEW_UP, ID_VIEW_UP, Handle<&CVELMORAView::OnViewUp>},
    CommandRoute{ID_VIEW_DOWN, ID_VIEW_DOWN, Handle<&CVELMORAView::OnViewDown>},
    CommandRoute{ID_ZOOM_IN, ID_ZOOM_IN, Handle<&CVELMORAView::OnZoomIn>},
    CommandRoute{ID_ZOOM_RESET, ID_ZOOM_RESET, Handle<&CVELMORAView::OnZoomReset>},
    CommandRoute{ID_ZOOM_OUT, ID_ZOOM_OUT, Handle<&CVELMORAView::OnZoomOut>},
    CommandRoute{ID_VIEW_BITCOLUMNS, ID_VIEW_BITCOLUMNS, Handle<&CVELMORAView::OnViewBitColumns>},
    CommandRoute{ID_RIP_HEADER, ID_RIP_HEADER, Handle<&CVELMORADoc::OnRipHeader>},
    CommandRoute{ID_VIEW_COPY_READOUT, ID_VIEW_COPY_READOUT, Handle<&CMainFrame::OnCopyReadout>},
    CommandRoute{ID_VIEW_GOTO, ID_VIEW_GOTO, Handle<&CVELMORAView::OnViewGoTo>},
    CommandRoute{ID_VIEW_SCROLLBARS, ID_VIEW_SCROLLBARS, Handle<&CMainFrame::OnViewScrollBars>},
    CommandRoute{ID_VIEW_RULERS, ID_VIEW_RULERS, Handle<&CMainFrame::OnViewRulers>},
    CommandRoute{ID_VIEW_DOTS, ID_VIEW_TONE, Handle<&CVELMORAApp::OnViewMode>},
    CommandRoute{ID_VIEW_LANGUAGE_ZH, ID_VIEW_LANGUAGE_EN, Handle<&CVELMORAApp::OnViewLanguage>},
    CommandRoute{ID_VIEW_FIT_PAGE, ID_VIEW_FIT_PAGE, Handle<&CVELMORAView::OnViewFitPage>},
    CommandRoute{ID_VIEW_FIT_WIDTH, ID_VIEW_FIT_WIDTH, Handle<&CVELMORAView::OnViewFitWidth>},
};

// Find visits only the targets listed here, so a line whose target is missing from this list is
// never found.
constexpr std::array kAskingOrder = {CommandTarget::View, CommandTarget::Document,
                                     CommandTarget::DocumentBase, CommandTarget::Frame,
                                     CommandTarget::Application};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const CommandRoute> CommandRoutes() {
    return kCommandRoutes;
}

// The target is the outer loop, so the asking order outranks the table order. ID_FILE_SAVE, for
// example, matches nothing in the view and document passes and is found in the third, for the
// document base.
const CommandRoute* CommandRouter::Find(int32_t id) const {
    for (CommandTarget target : kAskingOrder) {
        for (const CommandRoute& route : m_routes) {
            // Both ends are inclusive, which is why a line for a single command gives its id
            // twice.
            if (route.handler.target == target && id >= route.firstId && id <= route.lastId) {
                return &route;
            }
        }
    }
    return nullptr;
}

bool CommandRouter::Route(int32_t id) const {
    const CommandRoute* route = Find(id);
    if (route == nullptr)
        return false;
    // The handler dereferences the pointer of its own target, so that pointer must be set by now.
    // The router holds the targets by reference and therefore sees pointers filled in after it was
    // built. The id goes along so that a handler for a range can tell which command was meant.
    route->handler.invoke(m_targets, id);
    return true;
}

}  // namespace velmora
