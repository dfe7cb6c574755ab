#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

#include "gui/qt_message_guard.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    velmora::test::InstallQtMessageGuard();
    // Qt warns when the session gives no runtime folder (a container, a bare CI shell); give
    // the tests a private one of their own, as a login session would.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir.emplace();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // Overviews go to a cache of the run's own, never the user's.
    QTemporaryDir cacheDir;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheDir.path()));
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // What the last test left for later runs now, still inside the guard's watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return velmora::test::ReportStrayQtMessages() ? 1 : result;
}
