#include <QCommandLineParser>
#include <cstdio>
#include <optional>

#include "cli/cli_support.h"
#include "stats/ink_report.h"
#include "stats/ink_stats.h"
#include "widgets/number_text_qt.h"

namespace velmora {
namespace {

constexpr int kExitOverLimit = 3;

std::optional<double> ParseAmount(const QString& text) {
    return ParseAmountText(text.toStdString());
}

// Whole numbers separated by commas, exactly `count` of them.
std::optional<std::vector<int32_t>> ParseIntegers(const QString& text, qsizetype count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        return std::nullopt;
    std::vector<int32_t> values;
    for (const QString& part : parts) {
        const std::optional<int32_t> value = ParseInt32Text(part);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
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
    const QCommandLineOption windowOption(
        QStringLiteral("tac-window"),
        QStringLiteral("Ink-load windows of W dots by H lines (default 1 mm square when XDPI and "
                       "YDPI are known, else 64,64)."),
        QStringLiteral("W,H"));
    const QCommandLineOption limitOption(
        QStringLiteral("tac-limit"),
        QStringLiteral("Ink-load limit in percent (default 300); exit code 3 when exceeded."),
        QStringLiteral("P"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("text (default), json or csv."),
                                          QStringLiteral("FORMAT"), QStringLiteral("text"));
    parser.addOptions({reportOption, regionOption, dropOption, calibrationOption, windowOption,
                       limitOption, formatOption});
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    if (const std::optional<int> answered = commandLine.Parse(arguments))
        return *answered;
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return kExitUsage;
    const QString format = parser.value(formatOption);
    if (format != QLatin1String("text") && format != QLatin1String("json") &&
        format != QLatin1String("csv"))
        return commandLine.UsageError(QStringLiteral("--format takes text, json or csv."));

    InkSettings settings;
    std::optional<DotRect> region;
    if (parser.isSet(regionOption)) {
        const auto values = ParseIntegers(parser.value(regionOption), 4);
        if (!values || (*values)[2] < 0 || (*values)[3] < 0) {
            return commandLine.UsageError(
                QStringLiteral("--region needs X,Y,W,H: whole numbers, W and H 0 or more."));
        }
        region = DotRect{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
    }
    for (const QString& drop : parser.values(dropOption)) {
        if (!ParseDropVolumes(drop.toStdString(), settings)) {
            return commandLine.UsageError(
                QStringLiteral("--drop needs CH=PL[,PL...]: a channel and picolitres of 0 or "
                               "more."));
        }
    }
    if (parser.isSet(calibrationOption)) {
        const std::optional<double> factor = ParseAmount(parser.value(calibrationOption));
        if (!factor)
            return commandLine.UsageError(
                QStringLiteral("--calibration needs a number of 0 or more."));
        settings.calibration = *factor;
    }
    if (parser.isSet(windowOption)) {
        const auto values = ParseIntegers(parser.value(windowOption), 2);
        if (!values || (*values)[0] < 1 || (*values)[1] < 1) {
            return commandLine.UsageError(
                QStringLiteral("--tac-window needs W,H: whole numbers of 1 or more."));
        }
        settings.tacWindow = std::array<int64_t, 2>{(*values)[0], (*values)[1]};
    }
    if (parser.isSet(limitOption)) {
        const std::optional<double> limit = ParseAmount(parser.value(limitOption));
        if (!limit)
            return commandLine.UsageError(
                QStringLiteral("--tac-limit needs a percentage of 0 or more."));
        settings.tacLimitPercent = *limit;
    }

    const std::string path = PathBytes(*file);
    const InkCounts counts = CountInk(DefaultFileSystem(), path, settings, region);
    std::string out;
    if (format == QLatin1String("json")) {
        out = InkReportJson(counts, settings);
    } else if (!counts.refused) {
        out = format == QLatin1String("csv") ? InkReportCsv(counts, settings)
                                             : InkReportText(counts, settings);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (counts.refused) {
        PrintError(QString::fromStdString(counts.checks.front().message));
        return kExitRefused;
    }
    if (parser.isSet(limitOption) && counts.maxPercent > counts.tacLimitPercent)
        return kExitOverLimit;
    return kExitOk;
}

}  // namespace velmora
