/*
 * Draws a whole RIP page into a small PNG, in one pass: check the arguments, open the document,
 * compose the picture with ComposeThumbnail, save it. Problems with the file are reported through
 * the StderrUserInteraction shared with the document, which is why its Reported state is looked at
 * before anything is saved.
 */
#include <QCommandLineParser>
#include <optional>
#include <string>

#include "cli/cache_notices_cli.h"
#include "cli/cli_support.h"
#include "interop/png_writer.h"
#include "interop/thumbnail.h"
#include "rip/velmora_doc.h"
#include "widgets/number_text_qt.h"

namespace velmora {

int RunThumbnailCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--thumbnail"),
        QStringLiteral(
            "  velmora --thumbnail SIZE INPUT OUTPUT\n"
            "Writes a PNG of the whole page of the RIP file INPUT to OUTPUT, at most SIZE\n"
            "pixels (1 to 4096) on its longer side: the thumbnail a file manager shows, as the\n"
            "freedesktop thumbnailer entry velmora.thumbnailer asks for it.\n"
            "It draws from the overview the window keeps in the cache where there is one;\n"
            "otherwise a file whose image data exceeds 64 MiB gets a sampled thumbnail: lines\n"
            "spread over the page, at most 64 MiB and 65536 reads in all, so that any file\n"
            "takes about as long as a small one, and its tone is close, not exact."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption thumbnailOption(
        QStringLiteral("thumbnail"),
        QStringLiteral("The longer side of the picture, 1 to 4096 pixels."),
        QStringLiteral("SIZE"));
    parser.addOption(thumbnailOption);
    const QCommandLineOption verboseOption = AddCacheVerboseOption(parser);
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("The RIP file."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The PNG to write."));

    if (const std::optional<int> answered =
            commandLine.Parse(arguments, &thumbnailOption, QStringLiteral("a SIZE from 1 to 4096")))
        return *answered;
    const auto size = ParseInt32Text(parser.value(thumbnailOption));
    // The bound comes from kMaxThumbnailSize, while the help and the message spell out 4096; a
    // change of the constant needs those texts changed as well.
    if (!size || *size < 1 || *size > kMaxThumbnailSize)
        return commandLine.UsageError(QStringLiteral("--thumbnail needs a SIZE from 1 to 4096."));
    const QStringList given = parser.positionalArguments();
    if (given.size() != 2)
        return commandLine.UsageError(QStringLiteral("give INPUT and OUTPUT."));
    // Tested before the input is opened and long before the output is written, so a command naming
    // one file twice cannot replace the RIP file with its thumbnail.
    if (RefuseOutputOverInput(given[1], {given[0]}))
        return kExitRefused;

    // A named object declared ahead of the document, so it outlives it and covers both the opening
    // and the composing.
    const CacheNoticesOnStderr cacheNotices(parser.isSet(verboseOption));
    StderrUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(PathBytes(given[0])))
        return kExitRefused;
    const PixelCanvas picture = ComposeThumbnail(doc, *size);
    // ComposeThumbnail returns a canvas and no error, so a failure while reading shows only in ui.
    // Without this test an incomplete picture would be saved as if it were the page.
    if (ui.Reported())
        return kExitRefused;
    return SaveCanvasPng(picture, given[1]) ? kExitOk : kExitRefused;
}

}  // namespace velmora
