#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "app_test_support.h"

namespace velmora::test {
namespace {

struct RunResult {
    int exitCode = -1;
    QString output;  // stdout and stderr
};

// Runs the program with no display at all unless `offscreen`: the command-line modes, help
// and version must not need one.
RunResult RunVelmora(const QStringList& arguments, bool offscreen = false) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QLatin1String(name));
    }
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELMORA_EXECUTABLE), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {exitCode, QString::fromUtf8(process.readAll())};
}

class CommandLineTest : public ::testing::Test {
  protected:
    QString File(const char* name) const { return ToQString(m_dir.File(name)); }
    QString WriteRip() const {
        RipFileBuilder builder(2, 4, 3);
        builder.SetDot(1, 2, 9);
        builder.WriteTo(m_dir.File("chart.rip"));
        return File("chart.rip");
    }
    TempDir m_dir;
};

TEST_F(CommandLineTest, HelpNamesEveryModeAndVersionPrintsTheRelease) {
    const RunResult help = RunVelmora({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* mode : {"--export OUT.png", "--header", "--set-header",
                             "--export-bitcolumns OUT.png", "[FILE]"}) {
        EXPECT_TRUE(help.output.contains(QLatin1String(mode))) << mode << "\n"
                                                               << help.output.toStdString();
    }
    const RunResult version = RunVelmora({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("VELMORA " VELMORA_VERSION_STRING));
}

TEST_F(CommandLineTest, MoreThanOneFileIsRefusedBeforeAnyWindow) {
    const RunResult run = RunVelmora({File("a.rip"), File("b.rip")}, true);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.output.contains(QStringLiteral("one FILE at most")))
        << run.output.toStdString();
}

TEST_F(CommandLineTest, EachModeReachesItsOwnCommand) {
    const QString rip = WriteRip();
    const RunResult view = RunVelmora({QStringLiteral("--export"), File("view.png"), rip});
    EXPECT_EQ(view.exitCode, 0) << view.output.toStdString();
    EXPECT_FALSE(QImage(File("view.png")).isNull());

    // Must not be taken for --export, whose name it begins with.
    const RunResult columns =
        RunVelmora({QStringLiteral("--export-bitcolumns"), File("columns.png"), rip});
    EXPECT_EQ(columns.exitCode, 0) << columns.output.toStdString();
    EXPECT_FALSE(QImage(File("columns.png")).isNull());

    const RunResult header = RunVelmora({QStringLiteral("--header"), rip});
    EXPECT_EQ(header.exitCode, 0) << header.output.toStdString();
    EXPECT_TRUE(header.output.contains(QStringLiteral("Colors"))) << header.output.toStdString();
}

}  // namespace
}  // namespace velmora::test
