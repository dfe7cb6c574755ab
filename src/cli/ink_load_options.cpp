/*
 * Reads the two ink-load options for the modes that share them. A mode registers the pair with
 * AddInkLoadOptions before its command line is parsed, keeps the returned InkLoadOptions, and
 * hands the same object to ReadInkLoadOptions afterwards, because the lookups go by those option
 * objects. A bad value is reported here through UsageError, so the caller only has to return its
 * usage exit code.
 */
#include "cli/ink_load_options.h"

#include <QCommandLineParser>
#include <QStringList>

#include "widgets/number_text_qt.h"

namespace velmora {

std::optional<std::vector<int32_t>> ParseIntegerList(const QString& text, qsizetype count) {
    const QStringList parts = text.split(QLatin1Char(','));
    // The split keeps empty parts: "64," gives two parts, the second empty, and an empty text
    // gives one part, not none.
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

InkLoadOptions AddInkLoadOptions(QCommandLineParser& parser, const QString& limitHelp) {
    InkLoadOptions options{
        QCommandLineOption(QStringLiteral("tac-window"),
                           QStringLiteral("Ink-load windows of W dots by H lines (default 1 mm "
                                          "square when XDPI and YDPI are known, else 64,64)."),
                           QStringLiteral("W,H")),
        QCommandLineOption(QStringLiteral("tac-limit"),
                           QStringLiteral("Ink-load limit in percent (default 300); ") + limitHelp,
                           QStringLiteral("P")),
    };
    parser.addOptions({options.window, options.limit});
    return options;
}

bool ReadInkLoadOptions(const ModeCommandLine& commandLine, const InkLoadOptions& options,
                        InkSettings& settings) {
    const QCommandLineParser& parser = commandLine.Parser();
    if (parser.isSet(options.window)) {
        const auto values = ParseIntegerList(parser.value(options.window), 2);
        // Past the null test the list holds exactly two values, so both indexes are in range.
        // "64,0" parses but is refused, since a window needs at least one dot each way.
        if (!values || (*values)[0] < 1 || (*values)[1] < 1) {
            commandLine.UsageError(
                QStringLiteral("--tac-window needs W,H: whole numbers of 1 or more."));
            return false;
        }
        // Without the option tacWindow stays as the caller passed it.
        settings.tacWindow = std::array<int64_t, 2>{(*values)[0], (*values)[1]};
    }
    if (parser.isSet(options.limit)) {
        const std::optional<double> limit =
            ParseAmountText(parser.value(options.limit).toStdString());
        if (!limit) {
            commandLine.UsageError(QStringLiteral("--tac-limit needs a percentage of 0 or more."));
            return false;
        }
        settings.tacLimitPercent = *limit;
    }
    return true;
}

}  // namespace velmora
