/*
 * Shows the header of a RIP file or rewrites three of its words, two modes served by the one
 * function RunHeaderCli. It first settles which mode is meant and checks every given value, and
 * only then touches the file, so a usage error leaves the file unopened. Showing goes through
 * ReadHeaderFields and PrintFields to stdout; rewriting is left to RewriteHeaderWords, whose
 * result is turned into a message and an exit code.
 */
#include <QCommandLineParser>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_support.h"
#include "dialogs/header_rewrite.h"
#include "res/messages.h"
#include "widgets/number_text_qt.h"

namespace velmora {
namespace {

// The Signature is printed unsigned, so 4294967295 stays that number, while the resolutions are
// signed and may show a minus. Size is text already made by ReadHeaderFields.
void PrintFields(const HeaderFields& fields) {
    std::printf("Signature: %u\nSize: %s\nBytesPerLine: %d\nColors: %d\nXDPI: %d\nYDPI: %d\n",
                fields.signature, fields.sizeText.c_str(), fields.bytesPerLine, fields.colors,
                fields.xdpi, fields.ydpi);
}

}  // namespace

int RunHeaderCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--header"),
        QStringLiteral(
            "  velmora --header RIPFILE\n"
            "  velmora --set-header [--signature N] [--xdpi N] [--ydpi N] RIPFILE\n"
            "Shows the header of a RIP file, or rewrites its Signature, XDPI and YDPI words in\n"
            "place: only bytes 0 to 11 are written, forced to the device and read back, and the\n"
            "file keeps its inode, owner, group, permissions, ACL, extended attributes, hard\n"
            "links and holes. On failure the file is as it was, and the second line of the\n"
            "message tells why. Each N is a decimal number read as the header inspector reads\n"
            "its fields: blanks around it and a leading + are allowed, hexadecimal is not.\n"
            "--header refuses a file that holds no whole header or is no regular file\n"
            "(\"RIP HEAD ERROR!\"), and --set-header needs at least one word to set."));
    QCommandLineParser& parser = commandLine.Parser();
    const QCommandLineOption showOption(
        QStringLiteral("header"),
        QStringLiteral("Print Signature, Size, BytesPerLine, Colors, XDPI and YDPI of RIPFILE."));
    const QCommandLineOption setOption(
        QStringLiteral("set-header"),
        QStringLiteral("Rewrite the words given below in RIPFILE; the others keep their values."));
    const QCommandLineOption signatureOption(QStringLiteral("signature"),
                                             QStringLiteral("New Signature, 0 to 4294967295."),
                                             QStringLiteral("N"));
    const QCommandLineOption xdpiOption(QStringLiteral("xdpi"),
                                        QStringLiteral("New XDPI, a signed 32-bit number."),
                                        QStringLiteral("N"));
    const QCommandLineOption ydpiOption(QStringLiteral("ydpi"),
                                        QStringLiteral("New YDPI, a signed 32-bit number."),
                                        QStringLiteral("N"));
    parser.addOptions({showOption, setOption, signatureOption, xdpiOption, ydpiOption});
    parser.addPositionalArgument(QStringLiteral("RIPFILE"), QStringLiteral("The RIP file."));

    if (const std::optional<int> answered = commandLine.Parse(arguments))
        return *answered;
    const bool show = parser.isSet(showOption);
    const bool set = parser.isSet(setOption);
    // Equal flags mean that both options were given or neither; one test refuses both cases, and
    // from here on set is the opposite of show.
    if (show == set)
        return commandLine.UsageError(QStringLiteral("give one of --header and --set-header."));
    const bool anyValue =
        parser.isSet(signatureOption) || parser.isSet(xdpiOption) || parser.isSet(ydpiOption);
    // Refused and not ignored: a user who gives --xdpi with --header would otherwise see the old
    // value printed and no sign that nothing was written.
    if (show && anyValue) {
        return commandLine.UsageError(
            QStringLiteral("--signature, --xdpi and --ydpi go with --set-header."));
    }
    if (set && !anyValue) {
        return commandLine.UsageError(
            QStringLiteral("--set-header needs at least one of --signature, --xdpi and --ydpi."));
    }
    // OnePositional has already told the usage error when it returns empty, so only the code is
    // left to return.
    const std::optional<QString> file = commandLine.OnePositional(QStringLiteral("RIPFILE"));
    if (!file)
        return kExitUsage;

    // Empty means that the word keeps its value in the file. Because a failed parse is empty as
    // well, each value is tested right after parsing; otherwise a mistyped number would pass as a
    // word not given.
    std::optional<uint32_t> signature;
    std::optional<int32_t> xdpi;
    std::optional<int32_t> ydpi;
    if (parser.isSet(signatureOption)) {
        signature = ParseUInt32Text(parser.value(signatureOption));
        if (!signature) {
            return commandLine.UsageError(
                QStringLiteral("--signature needs an unsigned 32-bit decimal number."));
        }
    }
    // Pairs each option with the variable it fills, so that both resolutions share one parse and
    // one message. The message takes its name from the option: "--xdpi 12x" is answered with
    // "--xdpi needs a signed 32-bit decimal number."
    const std::pair<const QCommandLineOption*, std::optional<int32_t>*> signedValues[] = {
        {&xdpiOption, &xdpi}, {&ydpiOption, &ydpi}};
    for (const auto& [option, value] : signedValues) {
        if (!parser.isSet(*option))
            continue;
        *value = ParseInt32Text(parser.value(*option));
        if (!*value) {
            return commandLine.UsageError(
                QStringLiteral("--%1 needs a signed 32-bit decimal number.")
                    .arg(option->names().front()));
        }
    }

    const std::string path = PathBytes(*file);
    FileSystem& fileSystem = DefaultFileSystem();
    if (show) {
        const std::unique_ptr<ReadableFile> opened = fileSystem.OpenRead(path);
        if (!opened) {
            PrintError(QStringLiteral("cannot open %1").arg(*file));
            return kExitRefused;
        }
        // Only a regular file holding a whole header is a RIP file: an empty or short file, a
        // FIFO or a device is refused as the open refuses it, not shown as zeros or as
        // whatever a device hands out.
        uint8_t bytes[RIP_HEADER_SIZE];
        // The length is tested first, so a file that is too short is refused without a read. The
        // read must then deliver the full count, since a length alone does not prove that the
        // bytes can be had. The bytes themselves are not used again: the values printed come from
        // ReadHeaderFields.
        if (opened->Length() < RIP_HEADER_SIZE ||
            opened->ReadAt(0, bytes, RIP_HEADER_SIZE) != RIP_HEADER_SIZE) {
            PrintError(QString::fromUtf8(kMsgRipHeadError));
            return kExitRefused;
        }
        HeaderFields fields;
        ReadHeaderFields(fileSystem, path, fields);
        // An empty path in the fields is the sign that ReadHeaderFields failed. It works from the
        // path and not from the file opened above, so it can fail even after that check has
        // passed.
        if (fields.path.empty()) {
            PrintError(QStringLiteral("cannot open %1").arg(*file));
            return kExitRefused;
        }
        PrintFields(fields);
        return kExitOk;
    }
    // The words not given are kept as the patch reads them, from the same open file.
    const HeaderPatchResult result = RewriteHeaderWords(fileSystem, path, {signature, xdpi, ydpi});
    // Puts two messages on stderr, the general one first and then the reason with the "velmora: "
    // prefix, in the order the help describes. A rewrite that succeeds prints nothing here and is
    // told by the exit code alone.
    if (result != HeaderPatchResult::Ok) {
        std::fprintf(stderr, "%s\n", kMsgFailedOnUpdate);
        PrintError(QString::fromUtf8(HeaderPatchResultText(result)));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
