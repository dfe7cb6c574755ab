/*
 * Turns the --pack command line into a PackOptions and a list of input paths, and hands both to
 * PackRipFile, which does the reading and writing. Checks that need only the text of an option are
 * made here and end in a usage error; refusals that depend on the files come back from PackRipFile
 * as a message and end in kExitRefused. Nothing is written before the whole command line has been
 * accepted.
 */
#include <QCommandLineParser>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "interop/rip_pack.h"
#include "widgets/number_text_qt.h"

namespace velmora {

int RunPackCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--pack"),
        QStringLiteral(
            "  velmora --pack OUT.rip [--dpi X[,Y]] [--signature N] [--bits-per-pixel 1|2|4]\n"
            "                 [--page N] [--no-size-limit] SEPARATION...\n"
            "Makes a RIP file of one separation per channel, in channel order (K, C, M, Y, LC,\n"
            "LM, R1, R2, then unnamed slots; at most 12), all of one size. A separation is a\n"
            "PBM (P4, 1 = ink) or a 1-bit TIFF (any compression libtiff reads, either\n"
            "photometric; ink = the dark value, as Ghostscript's tiffsep1 writes it); with\n"
            "--bits-per-pixel 2 or 4 an 8-bit greyscale TIFF or PGM of drop levels (0 = no\n"
            "drop). The lines are streamed, so a page of any size needs a few lines of memory,\n"
            "and OUT.rip is replaced only once the new file is complete (when it is a link, the\n"
            "file it leads to, and the link stays).\n"
            "Refused: an OUT.rip that is one of the separations; a file of several pages (a\n"
            "TIFF's, or PBM or PGM images one after the other) without --page; separations of "
            "different resolutions without --dpi; a width\n"
            "whose packed lines would read back as another bits per pixel (1-bit pages 1 to 4\n"
            "pixels wide, 2-bit 1 or 2, 4-bit 1 or 3); and, unless --no-size-limit is given, a\n"
            "RIP file larger than 64 MiB plus 64 times the separations' file sizes (a\n"
            "compressed TIFF claiming a page far beyond its data)."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption packOption(QStringLiteral("pack"),
                                        QStringLiteral("Write the RIP file <OUT.rip>."),
                                        QStringLiteral("OUT.rip"));
    const QCommandLineOption dpiOption(
        QStringLiteral("dpi"),
        QStringLiteral("XDPI and YDPI (one number for both); default the TIFFs' "
                       "resolution, else 360."),
        QStringLiteral("X[,Y]"));
    const QCommandLineOption signatureOption(
        QStringLiteral("signature"),
        QStringLiteral("Signature, 0 to 4294967295 (default 827345234, the bytes \"RIP1\")."),
        QStringLiteral("N"));
    const QCommandLineOption bitsOption(
        QStringLiteral("bits-per-pixel"),
        QStringLiteral("1 (dots, the default), 2 or 4 (drop levels)."), QStringLiteral("N"),
        QStringLiteral("1"));
    const QCommandLineOption pageOption(
        QStringLiteral("page"),
        QStringLiteral("Pack page N (1 the first) of every separation; needed for files of "
                       "several pages."),
        QStringLiteral("N"));
    const QCommandLineOption noSizeLimitOption(
        QStringLiteral("no-size-limit"),
        QStringLiteral("Pack however large the RIP file is for its separations."));
    parser.addOptions(
        {packOption, dpiOption, signatureOption, bitsOption, pageOption, noSizeLimitOption});
    parser.addPositionalArgument(QStringLiteral("SEPARATION"),
                                 QStringLiteral("One image per channel, in channel order."),
                                 QStringLiteral("SEPARATION..."));

    // A value here is the exit code of a run that is already answered, so it is returned
    // unchanged. packOption goes along with the words that name its missing value.
    if (const std::optional<int> answered = commandLine.Parse(
            arguments, &packOption, QStringLiteral("the name of the RIP file to write")))
        return *answered;
    // Fields whose option is not given keep the defaults of PackOptions; only bitsPerPixel and
    // sizeLimit are assigned on every run.
    PackOptions options;
    if (parser.isSet(dpiOption)) {
        const QStringList parts = parser.value(dpiOption).split(QLatin1Char(','));
        // Split returns at least one part, so front() is valid even for an empty value. More than
        // two parts leave x empty, which refuses the option below.
        const auto x = parts.size() <= 2 ? ParseInt32Text(parts.front()) : std::nullopt;
        // A single number serves both axes: "360" gives 360 and 360, "360,720" gives 360 and 720.
        // With "1,2,3" y copies the empty x, so the one test below catches that case too.
        const auto y = parts.size() == 2 ? ParseInt32Text(parts.back()) : x;
        if (!x || !y) {
            return commandLine.UsageError(
                QStringLiteral("--dpi needs X or X,Y, signed 32-bit decimal numbers."));
        }
        // The sign and zero are not tested: "-360,360" is passed on as it stands.
        options.dpi = std::make_pair(*x, *y);
    }
    if (parser.isSet(signatureOption)) {
        // Parsed as unsigned, because the upper half of the range, up to 4294967295, does not fit
        // an int32_t.
        const auto signature = ParseUInt32Text(parser.value(signatureOption));
        if (!signature) {
            return commandLine.UsageError(
                QStringLiteral("--signature needs an unsigned 32-bit decimal number."));
        }
        options.signature = *signature;
    }
    // Read without an isSet test: the option has the default value "1", so there is text to parse
    // when the user gives none, and a bad value and a missing one take the same path.
    const auto bits = ParseInt32Text(parser.value(bitsOption));
    if (!bits || (*bits != 1 && *bits != 2 && *bits != 4))
        return commandLine.UsageError(QStringLiteral("--bits-per-pixel needs 1, 2 or 4."));
    options.bitsPerPixel = *bits;
    if (parser.isSet(pageOption)) {
        const auto page = ParseInt32Text(parser.value(pageOption));
        // Pages count from 1, and the number is stored that way, without turning it into an index
        // from 0. Whether the files have such a page is not known at this point.
        if (!page || *page < 1)
            return commandLine.UsageError(QStringLiteral("--page needs a number from 1."));
        options.page = *page;
    }
    // The switch is negative and the field positive: the limit holds unless --no-size-limit is
    // given.
    options.sizeLimit = !parser.isSet(noSizeLimitOption);
    const QStringList given = parser.positionalArguments();
    // One separation fills one channel, so the count is bounded by the 12 channels the help names.
    if (given.isEmpty() || given.size() > 12) {
        return commandLine.UsageError(
            QStringLiteral("give 1 to 12 separations, not %1.").arg(given.size()));
    }
    // The order given on the command line is kept, since it alone decides which channel each image
    // becomes: the first path is K, the second C.
    std::vector<std::string> separations;
    for (const QString& path : given)
        separations.push_back(PathBytes(path));

    const std::optional<std::string> refusal =
        PackRipFile(DefaultFileSystem(), PathBytes(parser.value(packOption)), separations, options);
    // An empty optional means success; a value is the text of the refusal, printed as it is.
    if (refusal) {
        PrintError(QString::fromStdString(*refusal));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
