/*
 * Renders the channel view to a PNG without a window. ParseRequest turns the options into an
 * ExportRequest; RunViewExportCli applies its hidden channels and offsets to an opened document,
 * counts the ink if the overlay is wanted, and then composes. The tone view is drawn on one full
 * canvas, the dot view band by band while the PNG is written. Both take the overlay from the same
 * counts, and both check for reported read errors before writing, so the document's state has to
 * be complete before either path starts.
 */
#include <QCommandLineParser>
#include <QRegularExpression>
#include <optional>

#include "base/pixel_canvas.h"
#include "cli/cache_notices_cli.h"
#include "cli/cli_support.h"
#include "cli/ink_load_options.h"
#include "interop/png_writer.h"
#include "rip/user_interaction.h"
#include "rip/velmora_doc.h"
#include "stats/ink_load_overlay.h"
#include "view/overview_cache.h"
#include "view/tone_overview.h"
#include "view/view_mode.h"
#include "widgets/number_text_qt.h"

namespace velmora {

namespace {

// A channel as the user names it: K, C, M, Y, LC, LM, R1, R2 (any case) or a slot 0 to 11.
std::optional<int> ParseChannel(const QString& text) {
    // Names are tried before numbers, and the loop ends at the first slot whose name is empty.
    // "lc" is found here; "8" matches no name and is read as a slot number below.
    for (int slot = 0; *ChannelName(slot) != '\0'; ++slot) {
        if (text.compare(QLatin1String(ChannelName(slot)), Qt::CaseInsensitive) == 0)
            return slot;
    }
    const std::optional<int32_t> slot = ParseInt32Text(text);
    // The range test is what allows callers to index arrays of MAX_CHANNELS with the result
    // unchecked.
    if (!slot || *slot < 0 || *slot >= MAX_CHANNELS)
        return std::nullopt;
    return *slot;
}

// Holds everything taken from the command line, already validated, so that the rendering code
// needs no further usage errors.
struct ExportRequest {
    QString outputPath;
    QString ripPath;
    PictureOptions picture;
    ViewMode mode = ViewMode::Dots;
    // Goes by slot and starts all false, so a channel is drawn unless --hide names it.
    std::array<bool, MAX_CHANNELS> hidden{};
    // An empty entry means that no offset was given for the slot, which is not the same as 0,0: it
    // leaves the document's own offset alone.
    std::array<std::optional<std::pair<int32_t, int32_t>>, MAX_CHANNELS> offsets{};
    // The ink-load overlay's window and limit when it is drawn (the channels come later, from
    // what is drawn).
    std::optional<InkSettings> inkLoad;
};

// Empty with a message on stderr when the usage is bad.
std::optional<ExportRequest> ParseRequest(const ModeCommandLine& commandLine,
                                          const InkLoadOptions& inkLoad) {
    const QCommandLineParser& parser = commandLine.Parser();
    ExportRequest request;
    // Options are looked up by name because their objects are local to RunViewExportCli. The names
    // here must match those registered there, or QCommandLineParser finds no such option.
    request.outputPath = parser.value(QStringLiteral("export"));
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return std::nullopt;
    request.ripPath = *file;

    // The size, zoom and origin are parsed by shared code, which pairs with the AddPictureOptions
    // call made when the parser was set up.
    const std::optional<PictureOptions> picture = ParsePictureOptions(commandLine);
    if (!picture)
        return std::nullopt;
    request.picture = *picture;
    if (parser.isSet(QStringLiteral("view"))) {
        const QString text = parser.value(QStringLiteral("view"));
        if (text == QStringLiteral("tone")) {
            request.mode = ViewMode::Tone;
        } else if (text != QStringLiteral("dots")) {
            commandLine.UsageError(QStringLiteral("--view '%1' is not dots or tone.").arg(text));
            return std::nullopt;
        }
    }
    // Repeated --hide options add up: "--hide K --hide C,M" hides three channels.
    for (const QString& list : parser.values(QStringLiteral("hide"))) {
        // An empty value hides nothing. Without this test it would split into one empty name and
        // be looked up as a channel.
        if (list.isEmpty())
            continue;
        for (const QString& name : list.split(QLatin1Char(','))) {
            const auto slot = ParseChannel(name);
            if (!slot) {
                commandLine.UsageError(
                    QStringLiteral("--hide: '%1' is not a channel (K, C, M, Y, LC, LM, "
                                   "R1, R2 or a slot from 0 to 11).")
                        .arg(name));
                return std::nullopt;
            }
            request.hidden[*slot] = true;
        }
    }
    // Static, so the pattern is built once. The classes keep the separators out of the parts:
    // "K=5,-3" gives "K", "5" and "-3", while "K=1,2,3" does not match at all.
    static const QRegularExpression offsetPattern(QStringLiteral("^([^=]+)=([^,]+),([^,]+)$"));
    for (const QString& text : parser.values(QStringLiteral("offset"))) {
        const auto match = offsetPattern.match(text);
        // Each part is read only after a match, so one test below covers a wrong form, an unknown
        // channel and a bad number alike.
        const auto slot = match.hasMatch() ? ParseChannel(match.captured(1)) : std::nullopt;
        const auto dx = match.hasMatch() ? ParseInt32Text(match.captured(2)) : std::nullopt;
        const auto dy = match.hasMatch() ? ParseInt32Text(match.captured(3)) : std::nullopt;
        if (!slot || !dx || !dy) {
            commandLine.UsageError(
                QStringLiteral("--offset '%1' is not CH=DX,DY (CH a channel name or slot, "
                               "DX and DY whole numbers of pixels).")
                    .arg(text));
            return std::nullopt;
        }
        // A later --offset for the same channel replaces the earlier one.
        request.offsets[*slot] = std::make_pair(*dx, *dy);
    }
    if (parser.isSet(QStringLiteral("ink-load"))) {
        // Created before reading, so that --ink-load alone turns the overlay on with the default
        // window and limit; the two options then change only what they name.
        request.inkLoad.emplace();
        if (!ReadInkLoadOptions(commandLine, inkLoad, *request.inkLoad))
            return std::nullopt;
    } else if (parser.isSet(inkLoad.window) || parser.isSet(inkLoad.limit)) {
        commandLine.UsageError(QStringLiteral("--tac-window and --tac-limit go with --ink-load."));
        return std::nullopt;
    }
    return request;
}

}  // namespace

int RunViewExportCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--export"),
        QStringLiteral("Writes, as PNG, what the channel view shows of RIPFILE in a client area\n"
                       "of the given size, at the given zoom and origin. Whole numbers are\n"
                       "decimal, read as the channel layout dialog reads its fields: blanks\n"
                       "around them and a leading + are allowed, hexadecimal is not.\n"
                       "\n"
                       "The dot view (--view dots, the default) plots the dots as the window\n"
                       "does. The tone view (--view tone) shows what the print looks like: at\n"
                       "zoom Z >= 1 each dot fills its Z x Z cell; below 1, with F = 1/Z, each\n"
                       "pixel stands for a block of F x F dots of each visible channel, the\n"
                       "blocks aligned at multiples of F (the origin rounded down to one). A\n"
                       "channel's coverage a is its set dots over the block's dots inside the\n"
                       "image (missing records of a short file count as clear), and each colour\n"
                       "component is round(255 x product over the channels of\n"
                       "(1 - a x (1 - k / 255))), k the channel colour's component: inks darken\n"
                       "each other as on paper, white where none covers anything. Channel\n"
                       "offsets apply in both views.\n"
                       "\n"
                       "--ink-load draws the window's ink-load overlay on either view: the whole\n"
                       "file is counted as --report counts it, the load of each window being the\n"
                       "dots of the channels drawn (all but --hide), and every window over the\n"
                       "limit is tinted red, a quarter just over it up to three quarters at twice\n"
                       "the limit (or 100 points over, whichever is more)."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral("Write the picture to <OUT.png>."),
                                          QStringLiteral("OUT.png"));
    // ParseRequest and Parse both depend on the options registered from here on, so all of them
    // have to be added before the command line is parsed.
    parser.addOption(exportOption);
    AddPictureOptions(parser);
    parser.addOptions({
        {QStringLiteral("view"),
         QStringLiteral("The picture: dots (the channel view, default) or tone (see above)."),
         QStringLiteral("dots|tone")},
        {QStringLiteral("hide"),
         QStringLiteral("Channels not drawn, comma-separated: K, C, M, Y, LC, LM, R1, R2 or "
                        "slots 0 to 11."),
         QStringLiteral("LIST")},
        {QStringLiteral("offset"),
         QStringLiteral("Screen offset of channel CH in pixels (may repeat)."),
         QStringLiteral("CH=DX,DY")},
        {QStringLiteral("ink-load"),
         QStringLiteral("Tint the ink-load windows over the limit (see above).")},
    });
    const InkLoadOptions inkLoad =
        AddInkLoadOptions(parser, QStringLiteral("the windows over it are tinted."));
    const QCommandLineOption verboseOption = AddCacheVerboseOption(parser);
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    // An answered command line returns its exit code before any request is built.
    if (const std::optional<int> answered = commandLine.Parse(arguments, &exportOption))
        return *answered;
    const auto request = ParseRequest(commandLine, inkLoad);
    if (!request)
        return kExitUsage;

    // Comes before the file is opened, so that exporting onto the RIP file itself is refused while
    // nothing has been touched.
    if (RefuseOutputOverInput(request->outputPath, {request->ripPath}))
        return kExitRefused;
    const CacheNoticesOnStderr cacheNotices(parser.isSet(verboseOption));
    StderrUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(PathBytes(request->ripPath)))
        return kExitRefused;
    // Applied right after opening and before anything is counted or composed: the ink count below
    // copies the visibility, and both views draw from the document. Slots not mentioned keep the
    // values the document opened with.
    for (int slot = 0; slot < MAX_CHANNELS; ++slot) {
        if (request->hidden[slot])
            doc.m_channelVisible[slot] = 0;
        if (const auto& offset = request->offsets[slot]) {
            doc.m_viewOffsetX[slot] = offset->first;
            doc.m_viewOffsetY[slot] = offset->second;
        }
    }
    // Counted as the window's dock counts it for its overlay: the whole file, over the
    // channels shown.
    std::optional<InkCounts> inkCounts;
    if (request->inkLoad) {
        // A copy, so that the request stays as parsed while the channels are filled in.
        InkSettings settings = *request->inkLoad;
        for (int slot = 0; slot < MAX_CHANNELS; ++slot)
            settings.tacChannels[static_cast<size_t>(slot)] = doc.m_channelVisible[slot] != 0;
        // No region is passed, so the load is counted over the whole file even when the picture
        // shows a small part of it.
        inkCounts = CountInk(DefaultFileSystem(), doc.m_ripPath, settings);
        // A refused count ends the run before the output is written. As in the report mode, the
        // first check carries the reason.
        if (inkCounts->refused) {
            PrintError(QString::fromStdString(inkCounts->checks.front().message));
            return kExitRefused;
        }
    }
    // Shared by the full canvas and the bands. Without --ink-load there are no counts and it does
    // nothing, so both paths can call it unconditionally. It has to follow the composing, since it
    // tints pixels that are already drawn.
    const auto overlay = [&](PixelCanvas& canvas) {
        if (inkCounts)
            TintInkLoad(canvas, request->picture.view, inkCounts->hotWindows,
                        inkCounts->tacLimitPercent);
    };
    // Taken once from the client size, which is also the size of the PNG: no scaling follows the
    // composing.
    const int32_t width = request->picture.clientSize.width();
    const int32_t height = request->picture.clientSize.height();
    if (request->mode == ViewMode::Tone) {
        // The tone view's blocks span bands, so its picture is composed whole.
        PixelCanvas canvas(width, height);
        // Owned here for the length of this block; ComposeView only gets the raw pointer, so the
        // overview has to stay alive until it returns.
        const std::unique_ptr<ToneOverview> overview =
            OverviewForExport(doc, request->picture.view);
        ComposeView(doc, request->picture.view, request->mode, canvas, overview.get());
        overlay(canvas);
        // Checked after composing, because reading the image data may fail along the way, and
        // before saving, so that no PNG is written from a partly read file.
        if (ui.Reported())
            return kExitRefused;
        return SaveCanvasPng(canvas, request->outputPath) ? kExitOk : kExitRefused;
    }
    // Loads the part of the image the picture needs before any band is drawn. The bands below are
    // composed from what the document then holds, so this call cannot move past the writer.
    LoadChannelViewRegion(doc, request->picture.view, width, height);
    // A region that could not be read was reported; its picture would not be the file's.
    if (ui.Reported())
        return kExitRefused;
    // Composed and compressed band by band, so that no picture of the whole size is held. The
    // overlay's tints are colours of their own, so with it the picture is not indexed.
    const std::optional<std::string> refusal = WritePngInBands(
        DefaultFileSystem(), PathBytes(request->outputPath), width, height,
        inkCounts ? std::vector<COLORREF>{} : ChannelViewPalette(),
        [&](PixelCanvas& band, int32_t firstLine, int32_t endLine) {
            // Draws just the picture lines of this band, and the overlay goes on before the
            // callback returns, as the writer takes the band's pixels from there.
            ComposeChannelViewLines(doc, request->picture.view, band, firstLine, endLine);
            overlay(band);
        });
    // The writer gives its failure back as text instead of reporting through ui, so it is printed
    // here.
    if (refusal) {
        PrintError(QString::fromStdString(*refusal));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
