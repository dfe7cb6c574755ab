/*
 * Answers one question about a RIP file: what it holds at a single dot. The arguments are checked
 * first, then CVELMORADoc opens the file to obtain its header, and ReadDotPosition uses that
 * header with a second handle on the same path to locate and read the dot. The resulting Readout
 * is printed as JSON or as text, both from the same data.
 */
#include <QCommandLineParser>
#include <cstdio>
#include <optional>

#include "cli/cli_support.h"
#include "probe/readout.h"
#include "rip/velmora_doc.h"

namespace velmora {

int RunProbeCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--probe"),
        QStringLiteral(
            "  velmora --probe RIPFILE X,Y [--json]\n"
            "Prints what RIPFILE holds at dot X of line Y, with no screen offsets: the position\n"
            "in millimetres and inches, x where the header's XDPI is positive and y where its\n"
            "YDPI is, each on its own (XDPI counts pixels, a pixel being BitsPerPixel dots\n"
            "wide), then for each channel its bit, the offset in the file of the dot's byte and\n"
            "the dot's mask in that byte. A dot outside the image has no offset, and no bit\n"
            "either past the end of the file; both show as \"-\" (null in JSON). X and Y are\n"
            "decimal whole numbers; put \"--\" before a negative X."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption probeOption(QStringLiteral("probe"),
                                         QStringLiteral("Probe one dot of RIPFILE."));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object (schema \"%1\"): x, y, x_mm, y_mm, channels with "
                       "slot, name, bit, offset, mask.")
            .arg(QLatin1String(kReadoutSchema)));
    parser.addOptions({probeOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));
    parser.addPositionalArgument(QStringLiteral("X,Y"), QStringLiteral("The dot and the line."));

    if (const std::optional<int> answered = commandLine.Parse(arguments))
        return *answered;
    const QStringList given = parser.positionalArguments();
    // A negative X such as "-5,3" looks like an option to QCommandLineParser, so it only arrives
    // here as a positional when "--" comes before it.
    if (given.size() != 2)
        return commandLine.UsageError(QStringLiteral("give RIPFILE and X,Y."));
    // Only the form of the text is judged here. A dot outside the image is no usage error: the
    // readout shows it without an offset.
    const std::optional<DotPosition> position = ParseDotPosition(given[1].toUtf8().toStdString());
    if (!position) {
        return commandLine.UsageError(
            QStringLiteral("X,Y needs two decimal whole numbers with a comma between, not %1.")
                .arg(given[1]));
    }

    StderrUserInteraction ui;
    CVELMORADoc doc(ui);
    const std::string path = PathBytes(given[0]);
    // No message is printed here, because the document was given ui to report through.
    if (!doc.OpenRipFile(path))
        return kExitRefused;
    // The file system is the document's own, so the path is resolved the same way as when the
    // document opened it.
    const auto file = doc.m_fileSystem.OpenRead(path);
    if (!file) {
        PrintError(QStringLiteral("cannot open %1").arg(given[0]));
        return kExitRefused;
    }
    const Readout readout = ReadDotPosition(*file, doc.m_header, position->x, position->y);
    if (parser.isSet(jsonOption)) {
        std::printf("%s\n", ReadoutJson(readout).c_str());
    } else {
        // The words fill the text form only; the last one, "-", stands for a value that is absent.
        // The JSON form takes no words.
        static constexpr ReadoutWords kWords{"visible", "hidden", "bit", "offset", "mask", "-"};
        std::fputs(ReadoutText(readout, kWords).c_str(), stdout);
    }
    return kExitOk;
}

}  // namespace velmora
