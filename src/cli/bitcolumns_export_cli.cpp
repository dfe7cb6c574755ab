#include <QCommandLineParser>
#include <QFile>
#include <cstdio>

#include "base/file_layer.h"
#include "bitcolumns/bit_column_data.h"
#include "bitcolumns/bit_column_wnd.h"
#include "bitcolumns/parse_field_number.h"
#include "cli/cli.h"

namespace velmora {
namespace {

void PrintUsageError(const QString& message) {
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --export-bitcolumns --help'.\n",
                 qPrintable(message));
}

}  // namespace

int RunBitColumnsExportCli(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the picture the bit-column viewer shows for FILE as a PNG image: one column per "
        "row of bytes, one pixel per bit, the most significant bit at the top."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption exportOption(QStringLiteral("export-bitcolumns"),
                                          QStringLiteral("The PNG file to write."),
                                          QStringLiteral("OUT.png"));
    const QCommandLineOption rowBytesOption(
        QStringLiteral("row-bytes"),
        QStringLiteral("Bytes per row, decimal or 0x-hexadecimal, 1 or more (default 16)."),
        QStringLiteral("TEXT"), QStringLiteral("16"));
    const QCommandLineOption offsetBytesOption(
        QStringLiteral("offset-bytes"),
        QStringLiteral("Bytes skipped at the start, from 0 to the row bytes (default 12)."),
        QStringLiteral("TEXT"), QStringLiteral("12"));
    const QCommandLineOption sizeOption(
        QStringLiteral("size"),
        QStringLiteral("The client area in pixels, each side 1 to 32767 (default %1x%2, the "
                       "viewer's client without a window frame).")
            .arg(kBitColumnWindowWidth)
            .arg(kBitColumnWindowHeight),
        QStringLiteral("WxH"));
    parser.addOptions({exportOption, rowBytesOption, offsetBytesOption, sizeOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Any file."));

    if (!parser.parse(arguments)) {
        PrintUsageError(parser.errorText());
        return kExitUsage;
    }
    const QString out = parser.value(exportOption);
    // "--export-bitcolumns --help" asks for help, not for a file named "--help".
    if (parser.isSet(helpOption) || out == QLatin1String("--help") || out == QLatin1String("-h")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return kExitOk;
    }
    if (out.isEmpty() || out.startsWith(QLatin1Char('-'))) {
        PrintUsageError(QStringLiteral("--export-bitcolumns needs the PNG file to write."));
        return kExitUsage;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        PrintUsageError(QStringLiteral("give exactly one FILE."));
        return kExitUsage;
    }
    QSize client(kBitColumnWindowWidth, kBitColumnWindowHeight);
    if (parser.isSet(sizeOption)) {
        const std::optional<QSize> size = ParseClientSize(parser.value(sizeOption));
        if (!size) {
            PrintUsageError(QStringLiteral("--size needs WxH, each side from 1 to 32767."));
            return kExitUsage;
        }
        client = *size;
    }

    BitColumnData data;
    const BitColumnRefusal refusal =
        LoadBitColumnData(DefaultFileSystem(), QFile::encodeName(files.front()).toStdString(),
                          ParseFieldNumber(parser.value(rowBytesOption).toStdString()),
                          ParseFieldNumber(parser.value(offsetBytesOption).toStdString()), data);
    if (refusal != BitColumnRefusal::kNone) {
        std::fprintf(stderr, "velmora: %s: %s\n", qPrintable(files.front()),
                     DescribeBitColumnRefusal(refusal, data).c_str());
        return kExitRefused;
    }
    PixelCanvas canvas(client.width(), client.height());
    DrawBitColumns(data, canvas);
    return SaveCanvasPng(canvas, out) ? kExitOk : kExitRefused;
}

}  // namespace velmora
