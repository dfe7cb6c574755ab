#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "cli/cli.h"

namespace {

QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(velmora::ArgumentText(argv[index]));
    return arguments;
}

// Command-line work needs no display.
int RunCommandLineMode(int argc, char** argv, velmora::CliMode mode) {
    QCoreApplication application(argc, argv);
    // From argv itself, as the file system's bytes: QCoreApplication's list has lost the
    // bytes of a name that is no valid text.
    return velmora::RunCliModeGuarded(mode, ArgumentList(argc, argv));
}

int CheckWindowCommandLine(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(velmora::PathBytes(argument));
    return velmora::CVELMORAApp::ParseCommandLine(bytes) ? velmora::kExitOk : velmora::kExitUsage;
}

int RunProgram(int argc, char** argv) {
    using namespace velmora;
    const QStringList arguments = ArgumentList(argc, argv);
    if (const CliMode mode = FindCliMode(arguments))
        return RunCommandLineMode(argc, argv, mode);

    // Help and version need no display either. Everything else waits for the QApplication,
    // which takes Qt's own options (-platform, -style...) off the list first.
    for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
        if (arguments.contains(QLatin1String(option)))
            return RunCommandLineMode(argc, argv, &CheckWindowCommandLine);
    }

    // The QApplication takes Qt's own options out of argv; the rest keep the file system's
    // bytes, which a name that is no valid text would lose on its way through a QString.
    QApplication application(argc, argv);
    CVELMORAApp app;
    if (!app.InitInstance(std::vector<std::string>(argv, argv + argc)))
        return kExitUsage;
    // Closing the main window ends the program, even with bit-column windows still open.
    QObject::connect(app.MainFrame(), &CMainFrame::Closed, &application, &QCoreApplication::quit);
    return QApplication::exec();
}

}  // namespace

// No exception leaves the program: a file manager or a script sees a message and exit 1, never
// an abort.
int main(int argc, char** argv) {
    try {
        return RunProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velmora: out of memory while running the window\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora: %s\n", error.what());
    } catch (...) {
        std::fputs("velmora: failed\n", stderr);
    }
    return velmora::kExitRefused;
}
