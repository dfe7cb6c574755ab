#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "cli/cli.h"

namespace {

QStringList ArgumentList(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// Command-line work needs no display.
int RunCommandLineMode(int argc, char** argv, velmora::CliMode mode) {
    QCoreApplication application(argc, argv);
    return mode(QCoreApplication::arguments());
}

int CheckWindowCommandLine(const QStringList& arguments) {
    return velmora::CVELMORAApp::ParseCommandLine(arguments) ? velmora::kExitOk
                                                             : velmora::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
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

    QApplication application(argc, argv);
    CVELMORAApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return kExitUsage;
    // Closing the main window ends the program, even with bit-column windows still open.
    QObject::connect(app.MainFrame(), &CMainFrame::Closed, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
