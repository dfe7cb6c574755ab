/*
 * Turns the --export-separations command line into a format, an optional region and two paths, and
 * leaves the work to ExportSeparations. Option texts are checked here and end in a usage error;
 * whatever depends on the RIP file or the folder comes back as a refusal message.
 */
#include <QCommandLineParser>
#include <optional>
#include <string>

#include "cli/cli_support.h"
#include "interop/separation_export.h"
#include "widgets/number_text_qt.h"

namespace velmora {

int RunSeparationsExportCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--export-separations"),
        QStringLiteral(
            "  velmora --export-separations DIR [--format tiff|pbm] [--region X,Y,W,H] RIPFILE\n"
            "Writes one image per channel of RIPFILE into the folder DIR, named by its ink\n"
            "(K.tif, C.tif, M.tif, Y.tif, LC.tif, LM.tif, R1.tif, R2.tif, 8.tif ... 11.tif):\n"
            "with 1 bit per pixel a 1-bit image, ink black (TIFF: min-is-white, Group 4, the\n"
            "header's resolution, the ink name as PageName); with 2 or 4 bits per pixel an\n"
            "8-bit greyscale image of drop levels (TIFF: min-is-white, Deflate; with --format\n"
            "pbm a PGM, .pgm). DIR is made when it does not exist (its parent must). The lines\n"
            "are streamed, and the files are replaced only once every new one is complete: on\n"
            "any failure, or when the program is interrupted, DIR is left as it was.\n"
            "`velmora --pack` makes the same RIP file of them again.\n"
            "Refused: separations wider than 16777216 pixels (the widest --pack reads), a file\n"
            "whose lines asked for lie past its end by more bytes than it holds of them plus\n"
            "1 MiB (records missing at the end read as empty up to there), and an image that\n"
            "would replace RIPFILE itself."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption exportOption(QStringLiteral("export-separations"),
                                          QStringLiteral("Write the images into the folder <DIR>."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          QStringLiteral("tiff (the default) or pbm."),
                                          QStringLiteral("FORMAT"), QStringLiteral("tiff"));
    const QCommandLineOption regionOption(
        QStringLiteral("region"),
        QStringLiteral("Only the W x H pixels from pixel X of line Y (default the whole page)."),
        QStringLiteral("X,Y,W,H"));
    parser.addOptions({exportOption, formatOption, regionOption});
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    // An answered command line ends here with its exit code. The extra words describe the folder
    // name that --export-separations takes as its value.
    if (const std::optional<int> answered = commandLine.Parse(
            arguments, &exportOption, QStringLiteral("the name of the folder to write to")))
        return *answered;
    SeparationFormat format = SeparationFormat::kTiff;
    // The option's default is "tiff", so value() gives a usable text without an isSet test. The
    // comparison is case-sensitive, and anything but the two names is refused.
    const QString formatText = parser.value(formatOption);
    if (formatText == QLatin1String("pbm"))
        format = SeparationFormat::kPbm;
    else if (formatText != QLatin1String("tiff"))
        return commandLine.UsageError(QStringLiteral("--format needs tiff or pbm."));
    // Stays empty without --region, which stands for the whole page.
    std::optional<PixelRegion> region;
    if (parser.isSet(regionOption)) {
        const QStringList parts = parser.value(regionOption).split(QLatin1Char(','));
        std::optional<int32_t> values[4];
        // The part count is tested in the loop condition, so parts[i] is never read out of range.
        // With "0,0,100" the loop does not run, all four values stay empty and the test below
        // refuses them; with "0,0,x,50" only the third does.
        for (int i = 0; i < 4 && parts.size() == 4; ++i)
            values[i] = ParseInt32Text(parts[i]);
        if (!values[0] || !values[1] || !values[2] || !values[3]) {
            return commandLine.UsageError(
                QStringLiteral("--region needs X,Y,W,H, four decimal numbers."));
        }
        // Only the number format has been checked: negative or oversized values go on to
        // ExportSeparations. The region is in pixels, unlike the --region of --report, which
        // counts dots; at 2 bits per pixel, 100 pixels are 200 dots across.
        region = PixelRegion{*values[0], *values[1], *values[2], *values[3]};
    }
    // OnePositional gives the usage message itself when there is not exactly one RIPFILE, so the
    // code is returned without another.
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return kExitUsage;

    // The region is handed over as an optional, so the callee sees whether one was given.
    const std::optional<std::string> refusal =
        ExportSeparations(DefaultFileSystem(), PathBytes(*file),
                          PathBytes(parser.value(exportOption)), format, region);
    // A value is the reason nothing was exported; an empty optional means the images are in place.
    if (refusal) {
        PrintError(QString::fromStdString(*refusal));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
