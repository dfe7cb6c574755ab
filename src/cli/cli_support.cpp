#include "cli/cli_support.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <utility>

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

}  // namespace

CliMode FindCliMode(const QStringList& arguments) {
    for (const ModeEntry& mode : kModes) {
        if (HasOption(arguments, QLatin1String(mode.option)))
            return mode.run;
    }
    return nullptr;
}

QString CliModesHelp() {
    qsizetype width = 0;
    for (const ModeEntry& mode : kModes)
        width = std::max(width, qsizetype(qstrlen(mode.synopsis)));
    QString text = QStringLiteral("Other modes, each with its own --help:\n");
    for (const ModeEntry& mode : kModes) {
        text += QStringLiteral("  %1 %2\n")
                    .arg(QLatin1String(mode.synopsis), -int(width))
                    .arg(QLatin1String(mode.summary));
    }
    text +=
        QStringLiteral(
            "Whole numbers are decimal, read as the dialogs read them: blanks around them and a\n"
            "leading + are allowed, hexadecimal is not (--row-bytes and --offset-bytes, which\n"
            "follow the bit-column options dialog, excepted).\n"
            "Exit codes, of the window and of every mode:\n") +
        kExitCodesHelp;
    return text;
}

int UsageError(const QString& mode, const QString& message) {
    const QString help =
        mode.isEmpty() ? QStringLiteral("--help") : mode + QStringLiteral(" --help");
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

ModeCommandLine::ModeCommandLine(QString mode, const QString& description)
    : m_mode(std::move(mode)),
      m_helpOption(m_parser.addHelpOption()),
      m_versionOption(m_parser.addVersionOption()) {
    m_parser.setApplicationDescription(description + QStringLiteral("\nExit codes:\n") +
                                       kExitCodesHelp);
}

std::optional<int> ModeCommandLine::Parse(const QStringList& arguments,
                                          const QCommandLineOption* outputOption,
                                          const QString& outputName) {
    if (!m_parser.parse(arguments))
        return UsageError(m_parser.errorText());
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
        UsageError(QStringLiteral("give exactly one %1, not %2: %3.")
                       .arg(name)
                       .arg(given.size())
                       .arg(given.join(QLatin1Char(' '))));
    }
    return std::nullopt;
}

std::optional<QSize> ParseClientSize(const QString& text) {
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

bool SaveCanvasPng(const PixelCanvas& canvas, const QString& path) {
    const std::optional<std::string> refusal =
        WriteCanvasPng(DefaultFileSystem(), QFile::encodeName(path).toStdString(), canvas);
    if (refusal) {
        PrintError(QString::fromStdString(*refusal));
        return false;
    }
    return true;
}

}  // namespace velmora
