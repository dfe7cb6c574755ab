#include "app/velmora_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>

#include "app/about_dlg.h"
#include "app/framework_document.h"
#include "app/main_frame.h"
#include "app/program_settings.h"
#include "app/qt_user_interaction.h"
#include "app/recent_file_list.h"
#include "base/file_layer.h"
#include "cli/cli.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/toolbar_images.h"
#include "rip/velmora_doc.h"
#include "view/print_support.h"
#include "view/velmora_view.h"

namespace velmora {
namespace {

constexpr int kRecentFileCount = 4;

// The view's picture between runs: "dots" or "tone"; anything else is the dot view.
const QString kViewModeKey = QStringLiteral("View/Mode");

}  // namespace

CVELMORAApp::CVELMORAApp() = default;

CVELMORAApp::~CVELMORAApp() = default;

std::optional<WindowCommandLine> CVELMORAApp::ParseCommandLine(
    const std::vector<std::string>& arguments) {
    QCoreApplication::setApplicationName(res::FindString(AFX_IDS_APP_TITLE));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Viewer for inkjet RIP raster files.\n") +
                                     CliModesHelp());
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption languageOption(
        QStringLiteral("lang"),
        QStringLiteral("The window's language for this run: zh (Chinese) or en (English); "
                       "without it, the one last chosen in the window, else Chinese."),
        QStringLiteral("zh|en"));
    parser.addOption(languageOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A RIP file to open at start."),
                                 QStringLiteral("[FILE]"));
    QStringList texts;
    for (const std::string& argument : arguments)
        texts.append(QtUserInteraction::FromFileSystemPath(argument));
    if (!parser.parse(texts)) {
        UsageError(QString(), parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(kExitOk);
    if (parser.isSet(versionOption))
        parser.showVersion();
    WindowCommandLine commandLine;
    if (parser.isSet(languageOption)) {
        commandLine.language = LanguageFromCode(parser.value(languageOption));
        if (!commandLine.language) {
            UsageError(QString(), QStringLiteral("--lang takes zh or en."));
            return std::nullopt;
        }
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        UsageError(QString(), QStringLiteral("one FILE at most."));
        return std::nullopt;
    }
    if (files.isEmpty())
        return commandLine;
    // The text of a name that is no valid text has lost bytes, so FILE is taken from the
    // arguments themselves. The one option value, that of --lang, is valid text, so any
    // argument that reads as FILE has FILE's bytes.
    commandLine.file = QtUserInteraction::ToFileSystemPath(files.front());
    for (size_t index = arguments.size(); index-- > 1;) {
        if (texts[static_cast<qsizetype>(index)] == files.front()) {
            commandLine.file = arguments[index];
            break;
        }
    }
    return commandLine;
}

// The framework's start-up, less the steps that only Windows has (control containers and
// 3D controls).
bool CVELMORAApp::InitInstance(const std::vector<std::string>& arguments) {
    // Before the translations are in, so that the command line speaks English throughout,
    // as the other modes do.
    const std::optional<WindowCommandLine> commandLine = ParseCommandLine(arguments);
    if (!commandLine)
        return false;
    m_recentFiles = std::make_unique<RecentFileList>(kRecentFileCount);
    ApplyLanguage(commandLine->language.value_or(SavedLanguage()));
    QApplication::setWindowIcon(res::LoadIconResource(IDR_MAINFRAME));
    CreateDocumentFrameAndView();
    // The window shows before the file opens, so that a refusal's message has the window
    // behind it.
    m_frame->show();
    if (!commandLine->file.empty())
        OpenDocumentFile(commandLine->file);
    return true;
}

void CVELMORAApp::CreateDocumentFrameAndView() {
    m_ui = std::make_unique<QtUserInteraction>(*m_recentFiles);
    m_document = std::make_unique<CVELMORADoc>(*m_ui);
    m_documentBase = std::make_unique<FrameworkDocument>(*m_ui, *m_document);
    m_frame = std::make_unique<CMainFrame>(m_router, *m_recentFiles);
    auto* view = new CVELMORAView(*m_document, m_frame.get());
    if (OpenProgramSettings().value(kViewModeKey).toString() == QStringLiteral("tone"))
        view->SetViewMode(ViewMode::Tone);
    m_frame->SetView(view);
    m_ui->Attach(m_frame.get());
    m_targets = CommandTargets{view, m_document.get(), m_documentBase.get(), m_frame.get(), this};

    QObject::connect(m_recentFiles.get(), &RecentFileList::Changed, m_frame.get(),
                     &CMainFrame::UpdateCommandUI);
    QObject::connect(m_documentBase.get(), &FrameworkDocument::TitleChanged, m_frame.get(),
                     [this]() { m_frame->OnUpdateFrameTitle(m_documentBase->Title()); });
    // "无标题" and the application's title are the language's too; a RIP file's path is not.
    QObject::connect(m_frame.get(), &CMainFrame::LanguageChanged, m_frame.get(), [this]() {
        if (m_frame->ShowsDocumentTitle())
            m_frame->OnUpdateFrameTitle(m_documentBase->Title());
    });
    QObject::connect(m_frame.get(), &CMainFrame::FileDropped, m_frame.get(),
                     [this](const QString& path) {
                         OpenDocumentFile(QtUserInteraction::ToFileSystemPath(path));
                     });
    // The overview's progress stands in the status bar while it is made.
    QObject::connect(
        &view->Overviews(), &OverviewBuilder::ProgressChanged, m_frame.get(),
        [this](double progress) {
            m_frame->statusBar()->showMessage(
                res::FindString(res::IDS_OVERVIEW_PROGRESS).arg(static_cast<int>(progress * 100)));
        });
    QObject::connect(&view->Overviews(), &OverviewBuilder::BuildEnded, m_frame.get(),
                     [this]() { m_frame->statusBar()->clearMessage(); });
    // Why the cache did not serve or keep an overview, once per session for each cause.
    auto cacheNotices = std::make_shared<CacheNotices>([this](CacheNotice cause,
                                                              const std::string& folder) {
        const int32_t id = cause == CacheNotice::Untrusted ? res::IDS_OVERVIEW_CACHE_UNTRUSTED
                                                           : res::IDS_OVERVIEW_NOT_KEPT;
        m_frame->statusBar()->showMessage(res::FindString(id).arg(QString::fromStdString(folder)));
    });
    QObject::connect(&view->Overviews(), &OverviewBuilder::CacheNoticed, m_frame.get(),
                     [cacheNotices](CacheNotice cause, const QString& folder) {
                         cacheNotices->Notice(cause, folder.toStdString());
                     });
    m_frame->OnUpdateFrameTitle(m_documentBase->Title());
    m_frame->UpdateCommandUI();
    view->setFocus();
}

bool CVELMORAApp::OpenDocumentFile(const std::string& path) {
    return m_document->OpenRipFile(AbsolutePath(path));
}

// New changes none of the RIP state: the view goes on showing the current file, while the
// caption, as for any new document, names the untitled document.
void CVELMORAApp::OnFileNew() {
    if (m_document->OnNewDocument())
        m_documentBase->OnNewDocument();
}

void CVELMORAApp::OnFilePrintSetup() {
    RunPrintSetup(m_frame.get());
}

void CVELMORAApp::OnAppAbout() {
    CAboutDlg dialog(m_frame.get());
    dialog.DoModal();
}

void CVELMORAApp::OnAppExit() {
    m_frame->close();
}

void CVELMORAApp::OnViewMode(int32_t id) {
    const ViewMode mode = id == ID_VIEW_TONE ? ViewMode::Tone : ViewMode::Dots;
    m_targets.view->SetViewMode(mode);
    OpenProgramSettings().setValue(
        kViewModeKey, mode == ViewMode::Tone ? QStringLiteral("tone") : QStringLiteral("dots"));
}

void CVELMORAApp::OnViewLanguage(int32_t id) {
    const Language language = id == ID_VIEW_LANGUAGE_EN ? Language::English : Language::Chinese;
    ApplyLanguage(language);
    SaveLanguage(language);
}

void CVELMORAApp::OnOpenRecentFile(int32_t id) {
    const int index = id - ID_FILE_MRU_FILE1;
    const std::vector<std::string> paths = m_recentFiles->Paths();
    if (index < 0 || static_cast<size_t>(index) >= paths.size())
        return;
    const std::string path = paths[static_cast<size_t>(index)];
    if (OpenDocumentFile(path))
        return;
    const std::vector<std::string> now = m_recentFiles->Paths();
    const auto found = std::find(now.begin(), now.end(), path);
    if (found != now.end())
        m_recentFiles->Remove(static_cast<int>(found - now.begin()));
}

}  // namespace velmora
