#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "cli/cli.h"
#include "run_program.h"

namespace velmora::test {
namespace {

struct RunResult {
    int exitCode = -1;
    QString output;  // stdout and stderr
};

// Runs the program with no display at all unless `offscreen`: the command-line modes, help
// and version must not need one.
RunResult RunVelmora(const QStringList& arguments, bool offscreen = false) {
    std::vector<std::string> texts;
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    ProgramOptions options;
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    if (offscreen)
        options.set = {{"QT_QPA_PLATFORM", "offscreen"}};
    options.mergeErrors = true;
    options.timeoutSeconds = 60;
    const ProgramOutcome run = RunProgram(VELMORA_EXECUTABLE, texts, options);
    return {run.exitCode, QString::fromStdString(run.out)};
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
                             "--export-bitcolumns OUT.png", "--lang <zh|en>", "[FILE]"}) {
        EXPECT_TRUE(help.output.contains(QLatin1String(mode))) << mode << "\n"
                                                               << help.output.toStdString();
    }
    for (const char* exitCode : {"0 done", "1 the file or a value was refused", "2 bad usage"}) {
        EXPECT_TRUE(help.output.contains(QLatin1String(exitCode))) << exitCode;
    }
    const RunResult version = RunVelmora({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("VELMORA " VELMORA_VERSION_STRING));
}

// A language other than the two is bad usage, told as any other; a good one opens the window.
TEST_F(CommandLineTest, LangTakesZhOrEn) {
    for (const char* language : {"fr", "EN", ""}) {
        SCOPED_TRACE(language);
        const RunResult run = RunVelmora({QStringLiteral("--lang"), QLatin1String(language)}, true);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.output.endsWith(
            QStringLiteral("velmora: --lang takes zh or en.\nTry 'velmora --help'.\n")))
            << run.output.toStdString();
    }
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

struct BadOptionCase {
    const char* name;
    QStringList arguments;   // "RIP" and "PNG" stand for a RIP file and a PNG file to write
    const char* hint;        // the mode whose --help the message points to
    bool offscreen = false;  // the window's own options wait for its QApplication
};

void PrintTo(const BadOptionCase& c, std::ostream* os) {
    *os << c.name;
}

class BadOptionTest : public CommandLineTest, public testing::WithParamInterface<BadOptionCase> {};

// Every mode and the window refuse an unknown option alike: exit 2, one line that says what
// is wrong and one that tells where the help is.
TEST_P(BadOptionTest, ExitsTwoWithTheMessageAndTheHint) {
    const BadOptionCase& c = GetParam();
    QStringList arguments = c.arguments;
    arguments.replaceInStrings(QStringLiteral("RIP"), WriteRip());
    arguments.replaceInStrings(QStringLiteral("PNG"), File("out.png"));
    const RunResult run = RunVelmora(arguments, c.offscreen);
    EXPECT_EQ(run.exitCode, 2);
    // The window's platform may note its own setup first.
    const QString expected = QStringLiteral("velmora: Unknown option 'bogus'.\nTry 'velmora %1'.\n")
                                 .arg(QLatin1String(c.hint));
    EXPECT_TRUE(run.output.endsWith(expected)) << run.output.toStdString();
    EXPECT_EQ(run.output.count(QStringLiteral("velmora:")), 1) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(File("out.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BadOptionTest,
    testing::Values(
        BadOptionCase{"Window", {"--bogus"}, "--help", true},
        BadOptionCase{"Export", {"--export", "PNG", "--bogus", "RIP"}, "--export --help"},
        BadOptionCase{"Header", {"--header", "--bogus", "RIP"}, "--header --help"},
        BadOptionCase{"SetHeader", {"--set-header", "--bogus", "RIP"}, "--header --help"},
        BadOptionCase{"ExportBitColumns",
                      {"--export-bitcolumns", "PNG", "--bogus", "RIP"},
                      "--export-bitcolumns --help"}),
    [](const auto& info) { return std::string(info.param.name); });

// File names are bytes: one that is no valid UTF-8 reaches every mode as it stands on disk.
TEST_F(CommandLineTest, ModesTakeFileNamesThatAreNoValidText) {
    RipFileBuilder builder(2, 4, 3);
    builder.SetDot(1, 2, 9);
    const std::string rip = m_dir.File("chart\xff\xe9.rip");
    builder.WriteTo(rip);
    const std::string png = m_dir.File("view\xfe.png");
    const struct {
        std::vector<std::string> arguments;
        const char* expected;  // in stdout
    } cases[] = {
        {{"--probe", rip, "9,2"}, "bit 1"},
        {{"--header", rip}, "Size: 32X3"},
        {{"--export", png, rip}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const ProgramOutcome run = RunProgram(VELMORA_EXECUTABLE, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
    EXPECT_TRUE(std::filesystem::exists(png));
}

// No mode writes its picture over one of its own inputs, whatever name or link leads there:
// the input stays as it was.
TEST_F(CommandLineTest, NoPictureIsWrittenOverItsOwnInput) {
    const QString rip = WriteRip();
    const std::vector<uint8_t> before = ReadWholeFile(m_dir.File("chart.rip"));
    std::filesystem::create_hard_link(m_dir.File("chart.rip"), m_dir.File("hard.png"));
    std::filesystem::create_symlink(m_dir.File("chart.rip"), m_dir.File("link.png"));
    for (const QString& out : {rip, File("hard.png"), File("link.png")}) {
        const struct {
            QStringList arguments;
            int exitCode;
        } runs[] = {
            {{QStringLiteral("--export"), out, rip}, kExitRefused},
            {{QStringLiteral("--thumbnail"), QStringLiteral("64"), rip, out}, kExitRefused},
            {{QStringLiteral("--export-bitcolumns"), out, rip}, kExitRefused},
            {{QStringLiteral("--diff"), rip, rip, QStringLiteral("--image"), out}, 2},
        };
        for (const auto& run : runs) {
            SCOPED_TRACE(run.arguments.join(QLatin1Char(' ')).toStdString());
            const RunResult result = RunVelmora(run.arguments);
            EXPECT_EQ(result.exitCode, run.exitCode);
            EXPECT_TRUE(result.output.contains(QStringLiteral("itself, which would be replaced")))
                << result.output.toStdString();
            EXPECT_EQ(ReadWholeFile(m_dir.File("chart.rip")), before);
            EXPECT_TRUE(std::filesystem::is_symlink(m_dir.File("link.png")));
        }
    }
}

// What the parser is given keeps every byte: valid UTF-8 as text, any other byte escaped.
TEST(ArgumentTextTest, GivesBackTheBytesItWasMadeOf) {
    const struct {
        const char* name;
        std::string bytes;
        qsizetype textLength;
    } cases[] = {
        {"ascii", "--export", 8},
        {"chinese", "\xe8\x89\xb2\xe8\xb0\x83.rip", 6},
        {"beyond the basic plane", "\xf0\x9f\x96\xa8", 2},
        {"latin-1 byte", "caf\xe9.rip", 8},
        {"lone continuation", "\x80", 1},
        {"overlong slash", "\xc0\xaf", 2},
        {"utf-8 of a surrogate", "\xed\xb2\x80", 3},
        {"cut short", "\xe8\x89", 2},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = ArgumentText(c.bytes);
        EXPECT_EQ(text.size(), c.textLength);
        EXPECT_EQ(PathBytes(text), c.bytes);
    }
    EXPECT_EQ(ArgumentText("\xe8\x89\xb2"), QStringLiteral("色"));
}

}  // namespace
}  // namespace velmora::test
