/*
 * Draws a file's bytes as a bit-column picture and writes it as a PNG without opening a window.
 * The command line is parsed and checked first, then the output is compared with the input, then
 * the bytes are loaded into one BitColumnData, and the picture is drawn from that data in bands.
 * Usage mistakes return kExitUsage; a refused file, value or write returns kExitRefused.
 */
#include <QCommandLineParser>

#include "base/file_layer.h"
#include "bitcolumns/bit_column_data.h"
#include "bitcolumns/bit_column_wnd.h"
#include "bitcolumns/parse_field_number.h"
#include "cli/cli_support.h"
#include "interop/png_writer.h"

namespace velmora {

int RunBitColumnsExportCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--export-bitcolumns"),
        QStringLiteral(
            "Writes the picture the bit-column viewer shows for FILE as a PNG image: one column\n"
            "per row of bytes, one pixel per bit, the most significant bit at the top.\n"
            "On purpose unlike the other numbers of the command line, --row-bytes and\n"
            "--offset-bytes are read as the viewer's options dialog reads its fields, and never\n"
            "refused as text: decimal as C's atoi reads it (blanks before, a sign, the digits up\n"
            "to the first other character, 0 without digits, held at the 32-bit limits), or\n"
            "after 0x hexadecimal whose characters are not checked."));
    QCommandLineParser& parser = commandLine.Parser();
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
    // The defaults "16" and "12" are held by the parser, so value() yields text for both even when
    // they are not given; --size has no default and is tested with isSet.
    parser.addOptions({exportOption, rowBytesOption, offsetBytesOption, sizeOption});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Any file."));

    // A value here means the run is over: help or version was printed, or a usage error was
    // reported. Passing exportOption also makes Parse refuse a missing or dash-led output name, so
    // out is not empty below.
    if (const std::optional<int> answered = commandLine.Parse(arguments, &exportOption))
        return *answered;
    const QString out = parser.value(exportOption);
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("FILE"));
    // OnePositional has already printed the reason.
    if (!file)
        return kExitUsage;
    QSize client(kBitColumnWindowWidth, kBitColumnWindowHeight);
    if (parser.isSet(sizeOption)) {
        const std::optional<QSize> size = ParseClientSize(parser.value(sizeOption));
        if (!size) {
            return commandLine.UsageError(
                QStringLiteral("--size needs WxH, each side from 1 to 32767."));
        }
        client = *size;
    }

    // Has to come before the write, which would replace the very file the picture is made from.
    if (RefuseOutputOverInput(out, {*file}))
        return kExitRefused;
    BitColumnData data;
    // Both texts go through the dialog's number reader, which cannot fail, so "abc" becomes 0 and
    // "0x10" becomes 16; whether the numbers suit the file is left to the loader's refusal.
    const BitColumnRefusal refusal =
        LoadBitColumnData(DefaultFileSystem(), PathBytes(*file),
                          ParseFieldNumber(parser.value(rowBytesOption).toStdString()),
                          ParseFieldNumber(parser.value(offsetBytesOption).toStdString()), data);
    if (refusal != BitColumnRefusal::kNone) {
        PrintError(QStringLiteral("%1: %2").arg(
            *file, QString::fromStdString(DescribeBitColumnRefusal(refusal, data))));
        return kExitRefused;
    }
    // Drawn and compressed band by band, so that no picture of the whole size is held.
    const std::optional<std::string> failure = WritePngInBands(
        DefaultFileSystem(), PathBytes(out), client.width(), client.height(),
        std::vector<COLORREF>(std::begin(kBitColumnColours), std::end(kBitColumnColours)),
        [&](PixelCanvas& band, int32_t, int32_t) { DrawBitColumns(data, band); });
    // Unset means the picture was written; otherwise it holds the message to print.
    if (failure) {
        PrintError(QString::fromStdString(*failure));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
