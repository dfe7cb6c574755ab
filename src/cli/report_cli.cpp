/*
 * Checks the --report options, gathers them into an InkSettings and an optional region, has
 * CountInk do the counting, and prints the InkCounts in the chosen format. Options are all
 * validated before the file is counted, so a mistyped one costs no long run. The exit code tells a
 * refused file from a finished report, and a finished report from one over the limit the user set.
 */
#include <QCommandLineParser>
#include <array>
#include <cstdio>
#include <optional>

#include "cli/cli_support.h"
#include "cli/ink_load_options.h"
#include "stats/ink_report.h"
#include "stats/ink_stats.h"

namespace velmora {
namespace {

// Kept apart from the refusal and usage codes, so that a script can tell a page with too much ink
// from a file that was not counted.
constexpr int kExitOverLimit = 3;

std::optional<double> ParseAmount(const QString& text) {
    return ParseAmountText(text.toStdString());
}

}  // namespace

int RunReportCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--report"),
        QStringLiteral(
            "  velmora --report RIPFILE [--region X,Y,W,H] [--drop CH=PL[,PL...]]...\n"
            "                  [--calibration F] [--tac-window W,H] [--tac-limit P]\n"
            "                  [--format text|json|csv]\n"
            "Counts the dots of every channel of a RIP file exactly: dots, coverage, dots in the\n"
            "line padding, pixels at each drop level, ink volume, the ink load (total area\n"
            "coverage) of windows of W x H dots with the connected areas over the limit, and\n"
            "checks of the file. The JSON form carries \"schema\": \"velmora-report/1\"; the\n"
            "README describes its keys. The figures are the same whatever the number of cores.\n"
            "Exit code 3: done, and the ink load exceeds --tac-limit (only when it is given);\n"
            "a refused file exits with 1, and the JSON form still prints its object."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption reportOption(QStringLiteral("report"),
                                          QStringLiteral("Report on RIPFILE."));
    const QCommandLineOption regionOption(
        QStringLiteral("region"),
        QStringLiteral("Count only the rectangle of W x H dots at dot X of line Y (cut to the "
                       "image)."),
        QStringLiteral("X,Y,W,H"));
    const QCommandLineOption dropOption(
        QStringLiteral("drop"),
        QStringLiteral("Drop volumes in picolitres of channel CH (slot 0 to 11 or K, C, M, Y, "
                       "LC, LM, R1, R2) for pixel values 1, 2, ...; a value past the list takes "
                       "the last one. May be repeated."),
        QStringLiteral("CH=PL[,PL...]"));
    const QCommandLineOption calibrationOption(
        QStringLiteral("calibration"), QStringLiteral("Multiplies every ink volume (default 1)."),
        QStringLiteral("F"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("text (default), json or csv."),
                                          QStringLiteral("FORMAT"), QStringLiteral("text"));
    parser.addOptions({reportOption, regionOption, dropOption, calibrationOption});
    const InkLoadOptions inkLoad =
        AddInkLoadOptions(parser, QStringLiteral("exit code 3 when exceeded."));
    // Added after the ink-load pair because the parser's help lists options in the order they were
    // added; this keeps --format last, as in the usage lines above.
    parser.addOption(formatOption);
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    if (const std::optional<int> answered = commandLine.Parse(arguments))
        return *answered;
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return kExitUsage;
    const QString format = parser.value(formatOption);
    // The comparison is exact, so "JSON" is refused. After this test the format is one of three,
    // which lets the output code below treat whatever is neither json nor csv as text.
    if (format != QLatin1String("text") && format != QLatin1String("json") &&
        format != QLatin1String("csv"))
        return commandLine.UsageError(QStringLiteral("--format takes text, json or csv."));

    InkSettings settings;
    // Left empty when --region is not given, which CountInk tells apart from a rectangle of no
    // size.
    std::optional<DotRect> region;
    if (parser.isSet(regionOption)) {
        const auto values = ParseIntegerList(parser.value(regionOption), 4);
        // X and Y may be negative, as the rectangle is cut to the image; only a negative W or H is
        // refused. "-10,0,100,50" is accepted, "0,0,-1,50" is not.
        if (!values || (*values)[2] < 0 || (*values)[3] < 0) {
            return commandLine.UsageError(
                QStringLiteral("--region needs X,Y,W,H: whole numbers, W and H 0 or more."));
        }
        region = DotRect{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
    }
    // Marks the slots that already have a drop list. It goes by slot and not by the text given, so
    // naming a channel once by its letters and once by its number still counts as twice.
    std::array<bool, MAX_CHANNELS> dropGiven{};
    for (const QString& drop : parser.values(dropOption)) {
        // Does two things: it stores the volumes in settings and returns the slot they belong to.
        // A repeated channel is therefore noticed after the call, which does no harm as the run
        // then ends before settings is used.
        const std::optional<int32_t> slot = ParseDropVolumes(drop.toStdString(), settings);
        if (!slot) {
            return commandLine.UsageError(
                QStringLiteral("--drop needs CH=PL[,PL...]: a channel and picolitres of 0 or "
                               "more."));
        }
        if (dropGiven[static_cast<size_t>(*slot)]) {
            return commandLine.UsageError(QStringLiteral("--drop gives channel %1 twice.")
                                              .arg(QString::fromStdString(ChannelLabel(*slot))));
        }
        dropGiven[static_cast<size_t>(*slot)] = true;
    }
    // settings.calibration keeps its default when the option is missing.
    if (parser.isSet(calibrationOption)) {
        const std::optional<double> factor = ParseAmount(parser.value(calibrationOption));
        if (!factor)
            return commandLine.UsageError(
                QStringLiteral("--calibration needs a number of 0 or more."));
        settings.calibration = *factor;
    }
    // The message has been given by the time this returns false, so only the exit code is left to
    // return.
    if (!ReadInkLoadOptions(commandLine, inkLoad, settings))
        return kExitUsage;

    const std::string path = PathBytes(*file);
    const InkCounts counts = CountInk(DefaultFileSystem(), path, settings, region);
    std::string out;
    if (format == QLatin1String("json")) {
        // The JSON form is built for a refused file too, so a program reading stdout gets an
        // object either way. Text and CSV leave out empty in that case, and the write below then
        // puts out nothing.
        out = InkReportJson(counts, settings);
    } else if (!counts.refused) {
        out = format == QLatin1String("csv") ? InkReportCsv(counts, settings)
                                             : InkReportText(counts, settings);
    }
    // Written by length and not as a C string, so the output does not depend on a terminating
    // null.
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (counts.refused) {
        // This relies on a refused result carrying at least one check, the first being the reason;
        // front() on an empty list would be undefined.
        PrintError(QString::fromStdString(counts.checks.front().message));
        return kExitRefused;
    }
    // Both conditions matter: without --tac-limit a page over the default limit still exits with
    // kExitOk. The comparison is strict: with a limit of 280 a highest load of 280 passes and 281
    // gives exit code 3.
    if (parser.isSet(inkLoad.limit) && counts.maxPercent > counts.tacLimitPercent)
        return kExitOverLimit;
    return kExitOk;
}

}  // namespace velmora
