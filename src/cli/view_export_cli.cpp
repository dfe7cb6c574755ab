#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "base/pixel_canvas.h"
#include "cli/cli_support.h"
#include "rip/user_interaction.h"
#include "rip/velmora_doc.h"
#include "view/compose.h"
#include "widgets/number_text_qt.h"

namespace velmora {

namespace {

// The export has no window: every message goes to stderr, no dialog ever opens.
class StderrUserInteraction : public IUserInteraction {
  public:
    bool Reported() const { return m_reported; }

    std::optional<std::string> AskOpenFileName() override { return std::nullopt; }
    void ShowMessage(const std::string& text) override { Report(text); }
    void ShowMessageAfterPaint(const std::string& text) override { Report(text); }
    bool RunChannelLayoutDialog(ColorViewValues&) override { return false; }
    void RunHeaderDialog(const std::string&, const std::function<void()>&) override {}
    void SetCaption(const std::string&) override {}
    void AddToRecentFiles(const std::string&) override {}

  private:
    void Report(const std::string& text) {
        PrintError(QString::fromStdString(text));
        m_reported = true;
    }

    bool m_reported = false;
};

// A channel as the user names it: K, C, M, Y, LC, LM, R1, R2 (any case) or a slot 0 to 11.
std::optional<int> ParseChannel(const QString& text) {
    static const char* const kNames[] = {"K", "C", "M", "Y", "LC", "LM", "R1", "R2"};
    for (int slot = 0; slot < static_cast<int>(std::size(kNames)); ++slot) {
        if (text.compare(QLatin1String(kNames[slot]), Qt::CaseInsensitive) == 0)
            return slot;
    }
    const std::optional<int32_t> slot = ParseInt32Text(text);
    if (!slot || *slot < 0 || *slot >= MAX_CHANNELS)
        return std::nullopt;
    return *slot;
}

struct ExportRequest {
    QString outputPath;
    QString ripPath;
    PictureOptions picture;
    std::array<bool, MAX_CHANNELS> hidden{};
    std::array<std::optional<std::pair<int32_t, int32_t>>, MAX_CHANNELS> offsets{};
};

// Empty with a message on stderr when the usage is bad.
std::optional<ExportRequest> ParseRequest(const ModeCommandLine& commandLine) {
    const QCommandLineParser& parser = commandLine.Parser();
    ExportRequest request;
    request.outputPath = parser.value(QStringLiteral("export"));
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return std::nullopt;
    request.ripPath = *file;

    const std::optional<PictureOptions> picture = ParsePictureOptions(commandLine);
    if (!picture)
        return std::nullopt;
    request.picture = *picture;
    for (const QString& list : parser.values(QStringLiteral("hide"))) {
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
    static const QRegularExpression offsetPattern(QStringLiteral("^([^=]+)=([^,]+),([^,]+)$"));
    for (const QString& text : parser.values(QStringLiteral("offset"))) {
        const auto match = offsetPattern.match(text);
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
        request.offsets[*slot] = std::make_pair(*dx, *dy);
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
                       "around them and a leading + are allowed, hexadecimal is not."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral("Write the picture to <OUT.png>."),
                                          QStringLiteral("OUT.png"));
    parser.addOption(exportOption);
    AddPictureOptions(parser);
    parser.addOptions({
        {QStringLiteral("hide"),
         QStringLiteral("Channels not drawn, comma-separated: K, C, M, Y, LC, LM, R1, R2 or "
                        "slots 0 to 11."),
         QStringLiteral("LIST")},
        {QStringLiteral("offset"),
         QStringLiteral("Screen offset of channel CH in pixels (may repeat)."),
         QStringLiteral("CH=DX,DY")},
    });
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    if (const std::optional<int> answered = commandLine.Parse(arguments, &exportOption))
        return *answered;
    const auto request = ParseRequest(commandLine);
    if (!request)
        return kExitUsage;

    StderrUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(QFile::encodeName(request->ripPath).toStdString()))
        return kExitRefused;
    for (int slot = 0; slot < MAX_CHANNELS; ++slot) {
        if (request->hidden[slot])
            doc.m_channelVisible[slot] = 0;
        if (const auto& offset = request->offsets[slot]) {
            doc.m_viewOffsetX[slot] = offset->first;
            doc.m_viewOffsetY[slot] = offset->second;
        }
    }
    PixelCanvas canvas(request->picture.clientSize.width(), request->picture.clientSize.height());
    ComposeChannelView(doc, request->picture.view, canvas);
    // A region that could not be read was reported; its picture would not be the file's.
    if (ui.Reported())
        return kExitRefused;
    return SaveCanvasPng(canvas, request->outputPath) ? kExitOk : kExitRefused;
}

}  // namespace velmora
