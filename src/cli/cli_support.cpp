/*
 * Holds what the command-line modes share: a table that maps an option to its entry point, a guard
 * that turns exceptions into an exit code, and helpers that parse and check arguments. FindCliMode
 * picks the mode and RunCliModeGuarded runs it; inside, a ModeCommandLine answers help, version
 * and usage errors before the mode does its work. OnePositional and ParsePictureOptions print
 * their own message and return nothing, so the caller just returns kExitUsage, while
 * ParseClientSize leaves the message to its caller.
 */
#include "cli/cli_support.h"

#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "base/file_layer.h"
#include "interop/png_writer.h"
#include "res/resource.h"
#include "res/strings.h"
#include "widgets/number_text_qt.h"

namespace velmora {
namespace {

struct ModeEntry {
    const char* option;    // selects the mode
    const char* synopsis;  // for the window's --help
    const char* summary;
    CliMode run;
};

// One row per mode: its option, its line in the window's --help and its entry point.
constexpr ModeEntry kModes[] = {
    {"--export", "velmora --export OUT.png RIPFILE", "the channel view as a PNG image",
     &RunViewExportCli},
    {"--header", "velmora --header RIPFILE", "shows the header of a RIP file", &RunHeaderCli},
    {"--set-header", "velmora --set-header [...] RIPFILE", "rewrites Signature, XDPI and YDPI",
     &RunHeaderCli},
    {"--export-bitcolumns", "velmora --export-bitcolumns OUT.png FILE",
     "the bit-column picture as a PNG image", &RunBitColumnsExportCli},
    {"--report", "velmora --report RIPFILE", "dot counts, ink volume, ink load and file checks",
     &RunReportCli},
    {"--probe", "velmora --probe RIPFILE X,Y [--json]",
     "every channel's bit, file offset and mask at one dot", &RunProbeCli},
    {"--pack", "velmora --pack OUT.rip SEPARATION...", "a RIP file from 1-bit separations",
     &RunPackCli},
    {"--export-separations", "velmora --export-separations DIR RIPFILE",
     "one TIFF or PBM per channel of a RIP file", &RunSeparationsExportCli},
    {"--thumbnail", "velmora --thumbnail SIZE INPUT OUTPUT",
     "a PNG of the whole page for a file manager", &RunThumbnailCli},
    {"--diff", "velmora --diff A.rip B.rip", "compares two RIP files dot by dot", &RunDiffCli},
};

const QString kExitCodesHelp = QStringLiteral(
    "  0 done\n"
    "  1 the file or a value was refused\n"
    "  2 bad usage, nothing done");

bool HasOption(const QStringList& arguments, const QString& option) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const QString& argument) {
        return argument == option || argument.startsWith(option + QLatin1Char('='));
    });
}

// The table's order decides, not the order on the command line: with both --probe and --header
// given, --header wins because its row comes first.
const ModeEntry* FindModeEntry(const QStringList& arguments) {
    for (const ModeEntry& mode : kModes) {
        if (HasOption(arguments, QLatin1String(mode.option)))
            return &mode;
    }
    return nullptr;
}

}  // namespace

CliMode FindCliMode(const QStringList& arguments) {
    const ModeEntry* mode = FindModeEntry(arguments);
    return mode != nullptr ? mode->run : nullptr;
}

int RunCliModeGuarded(CliMode mode, const QStringList& arguments) {
    // Finds the name from the arguments again, because the function pointer cannot tell it:
    // --header and --set-header share RunHeaderCli.
    const ModeEntry* entry = FindModeEntry(arguments);
    const QString name =
        entry != nullptr ? QLatin1String(entry->option) : QStringLiteral("velmora");
    // std::bad_alloc derives from std::exception, so its handler has to stay first or it would
    // never run.
    try {
        return mode(arguments);
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("out of memory while running %1").arg(name));
    } catch (const std::exception& error) {
        // Both texts go into one arg call, so a "%1" inside what() is left as it is.
        PrintError(QStringLiteral("%1 failed: %2").arg(name, QString::fromLocal8Bit(error.what())));
    } catch (...) {
        PrintError(QStringLiteral("%1 failed").arg(name));
    }
    return kExitRefused;
}

QString CliModesHelp() {
    qsizetype width = 0;
    for (const ModeEntry& mode : kModes)
        width = std::max(width, qsizetype(qstrlen(mode.synopsis)));
    QString text = QStringLiteral("Other modes, each with its own --help:\n");
    for (const ModeEntry& mode : kModes) {
        // A negative field width pads on the right, so the summaries line up one space after the
        // longest synopsis.
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(mode.synopsis), -int(width))
                    .arg(QLatin1String(mode.summary));
    }
    text +=
        QStringLiteral(
            "Whole numbers are decimal, read as the dialogs read them: blanks around them and a\n"
            "leading + are allowed, hexadecimal is not (--row-bytes and --offset-bytes, which\n"
            "follow the bit-column options dialog, excepted).\n"
            "Exit codes, of the window and of every mode but --diff (0 identical, 1 different,\n"
            "2 trouble):\n") +
        kExitCodesHelp;
    return text;
}

int UsageError(const QString& mode, const QString& message) {
    const QString help =
        mode.isEmpty() ? QStringLiteral("--help") : mode + QStringLiteral(" --help");
    // The texts are arguments of the format, not the format itself, so a % in a file name is
    // printed as it is. An empty mode gives "Try 'velmora --help'."
    std::fprintf(stderr, "velmora: %s\nTry 'velmora %s'.\n", qPrintable(message), qPrintable(help));
    return kExitUsage;
}

void PrintError(const QString& message) {
    std::fprintf(stderr, "velmora: %s\n", qPrintable(message));
}

void StderrUserInteraction::Report(const std::string& text) {
    PrintError(QString::fromStdString(text));
    m_reported = true;
}

// The help and version options are made by m_parser, so m_parser must be declared before them in
// the class: members are initialised in declaration order. An empty exitCodes selects the common
// list of three codes.
ModeCommandLine::ModeCommandLine(QString mode, const QString& description, const QString& exitCodes)
    : m_mode(std::move(mode)),
      m_helpOption(m_parser.addHelpOption()),
      m_versionOption(m_parser.addVersionOption()) {
    m_parser.setApplicationDescription(description + QStringLiteral("\nExit codes:\n") +
                                       (exitCodes.isEmpty() ? kExitCodesHelp : exitCodes));
}

// Empty means go on; a number is the exit code to return at once. Help and version are answered
// before the output name is checked, so they work without one.
std::optional<int> ModeCommandLine::Parse(const QStringList& arguments,
                                          const QCommandLineOption* outputOption,
                                          const QString& outputName) {
    if (!m_parser.parse(arguments))
        return UsageError(m_parser.errorText());
    // An option that needs a value swallows the next argument: in "--export --help" the parser
    // reads --help as the output's name, so the value is compared with the help spellings too.
    const QString output = outputOption ? m_parser.value(*outputOption) : QString();
    if (m_parser.isSet(m_helpOption) || m_parser.isSet(QStringLiteral("help-all")) ||
        output == QLatin1String("--help") || output == QLatin1String("-h")) {
        std::fputs(qPrintable(m_parser.helpText()), stdout);
        return kExitOk;
    }
    if (m_parser.isSet(m_versionOption)) {
        std::printf("%s %s\n", qPrintable(res::FindString(AFX_IDS_APP_TITLE)),
                    VELMORA_VERSION_STRING);
        return kExitOk;
    }
    // A leading dash can mean that another option was swallowed, as in "--export --size 10x10",
    // where the name would be "--size". A file really named that way can be given as "./-x.png".
    if (outputOption && (output.isEmpty() || output.startsWith(QLatin1Char('-')))) {
        return UsageError(
            QStringLiteral("--%1 needs %2.").arg(outputOption->names().front(), outputName));
    }
    return std::nullopt;
}

std::optional<QString> ModeCommandLine::OnePositional(const QString& name) const {
    const QStringList given = m_parser.positionalArguments();
    if (given.size() == 1)
        return given.front();
    if (given.isEmpty()) {
        UsageError(QStringLiteral("give exactly one %1.").arg(name));
    } else {
        // The file names are filled in last, so a "%1" or "%2" in one of them is not taken for a
        // placeholder.
        UsageError(QStringLiteral("give exactly one %1, not %2: %3.")
                       .arg(name)
                       .arg(given.size())
                       .arg(given.join(QLatin1Char(' '))));
    }
    return std::nullopt;
}

// Compares the files themselves, not their names, so another spelling of the input's path is
// caught as well. An output without a status ends the check with false; an input without one is
// skipped.
bool RefuseOutputOverInput(const QString& output, const QStringList& inputs) {
    const std::optional<FileStatus> out = DefaultFileSystem().Stat(PathBytes(output));
    if (!out)
        return false;
    for (const QString& input : inputs) {
        const std::optional<FileStatus> in = DefaultFileSystem().Stat(PathBytes(input));
        if (in && in->SameFileAs(*out)) {
            PrintError(output + QStringLiteral(": is the input ") + input +
                       QStringLiteral(" itself, which would be replaced"));
            return true;
        }
    }
    return false;
}

std::optional<QSize> ParseClientSize(const QString& text) {
    // Cuts at the first x of either case: "1024X768" gives 1024 and 768, while "0x10x20" gives a
    // width of 0 and is refused.
    const qsizetype cross = text.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
    if (cross < 0)
        return std::nullopt;
    const auto width = ParseInt32Text(text.left(cross));
    const auto height = ParseInt32Text(text.mid(cross + 1));
    const auto inRange = [](const std::optional<int32_t>& side) {
        return side && *side >= 1 && *side <= 32767;
    };
    if (!inRange(width) || !inRange(height))
        return std::nullopt;
    return QSize(*width, *height);
}

namespace {

// "1", "2", "0.5", "0.25" or "1/16": a power of two from kMinZoom to kMaxZoom.
std::optional<float> ParseZoom(const QString& text) {
    // At most eight digits a part, with no sign or exponent, so the conversions below cannot fail
    // or overflow. The expressions are static so that they are compiled once.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,8}(\\.[0-9]{1,8})?$"));
    static const QRegularExpression fraction(QStringLiteral("^([0-9]{1,8})/([0-9]{1,8})$"));
    double value = 0.0;
    if (decimal.match(text).hasMatch()) {
        value = text.toDouble();
    } else if (const auto match = fraction.match(text); match.hasMatch()) {
        const double denominator = match.captured(2).toDouble();
        if (denominator == 0.0)
            return std::nullopt;
        value = match.captured(1).toDouble() / denominator;
    } else {
        return std::nullopt;
    }
    int exponent = 0;
    // frexp splits off a fraction from 0.5 up to 1, which is exactly 0.5 for powers of two: 0.25
    // is 0.5 * 2^-1 and passes, 3 is 0.75 * 4 and fails, and so does 0, whose fraction is 0.
    if (std::frexp(value, &exponent) != 0.5)
        return std::nullopt;
    if (value < kMinZoom || value > kMaxZoom)
        return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace

// The names have to match those ParsePictureOptions asks for. No default is given to the parser;
// an option left out keeps what PictureOptions starts with.
void AddPictureOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {QStringLiteral("size"), QStringLiteral("Client area of <WxH> pixels (default 1024x768)."),
         QStringLiteral("WxH")},
        {QStringLiteral("zoom"),
         QStringLiteral("Screen pixels per dot, a power of two from 1/64 to 64, written 1, 2, "
                        "0.5, 0.25 or 1/16 (default 1)."),
         QStringLiteral("Z")},
        {QStringLiteral("origin"),
         QStringLiteral("First dot and line shown at the top left (default 0,0)."),
         QStringLiteral("X,Y")},
    });
}

std::optional<PictureOptions> ParsePictureOptions(const ModeCommandLine& commandLine) {
    const QCommandLineParser& parser = commandLine.Parser();
    PictureOptions picture;
    if (parser.isSet(QStringLiteral("size"))) {
        const QString text = parser.value(QStringLiteral("size"));
        const auto size = ParseClientSize(text);
        if (!size) {
            commandLine.UsageError(
                QStringLiteral("--size '%1' is not WxH with sides from 1 to 32767.").arg(text));
            return std::nullopt;
        }
        picture.clientSize = *size;
    }
    if (parser.isSet(QStringLiteral("zoom"))) {
        const QString text = parser.value(QStringLiteral("zoom"));
        const auto zoom = ParseZoom(text);
        if (!zoom) {
            commandLine.UsageError(
                QStringLiteral("--zoom '%1' is not a power of two from 1/64 to 64 "
                               "(write it as 1, 2, 0.5, 0.25 or 1/16).")
                    .arg(text));
            return std::nullopt;
        }
        picture.view.m_zoom = *zoom;
    }
    if (parser.isSet(QStringLiteral("origin"))) {
        const QString text = parser.value(QStringLiteral("origin"));
        const QStringList parts = text.split(QLatin1Char(','));
        // Any count but two leaves both unset, so "5" and "1,2,3" fail the same test as a number
        // that does not parse.
        const auto x = parts.size() == 2 ? ParseInt32Text(parts[0]) : std::nullopt;
        const auto y = parts.size() == 2 ? ParseInt32Text(parts[1]) : std::nullopt;
        if (!x || !y || *x < 0 || *y < 0) {
            commandLine.UsageError(
                QStringLiteral("--origin '%1' is not X,Y with X and Y from 0 to 2147483647.")
                    .arg(text));
            return std::nullopt;
        }
        picture.view.m_originX = *x;
        picture.view.m_originY = *y;
    }
    return picture;
}

bool SaveCanvasPng(const PixelCanvas& canvas, const QString& path) {
    const std::optional<std::string> refusal =
        WriteCanvasPng(DefaultFileSystem(), PathBytes(path), canvas);
    // Holds the message when the write failed; false tells the caller that it has been printed.
    if (refusal) {
        PrintError(QString::fromStdString(*refusal));
        return false;
    }
    return true;
}

}  // namespace velmora
