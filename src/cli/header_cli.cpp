#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

#include "cli/cli.h"
#include "dialogs/header_rewrite.h"
#include "res/messages.h"

namespace velmora {
namespace {

void PrintUsageError(const QString& message) {
    std::fprintf(stderr, "velmora: %s\nTry 'velmora --header --help'.\n", qPrintable(message));
}

// Decimal digits only (a minus sign for the signed words), nothing around them, and within the
// word's range: a value the inspector would refuse is refused here too.
std::optional<uint32_t> ParseUnsigned(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 10);
    if (!ok || !digits.match(text).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<int32_t> ParseSigned(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const int32_t value = text.toInt(&ok, 10);
    if (!ok || !digits.match(text).hasMatch())
        return std::nullopt;
    return value;
}

void PrintFields(const HeaderFields& fields) {
    std::printf("Signature: %u\nSize: %s\nBytesPerLine: %d\nColors: %d\nXDPI: %d\nYDPI: %d\n",
                fields.signature, fields.sizeText.c_str(), fields.bytesPerLine, fields.colors,
                fields.xdpi, fields.ydpi);
}

}  // namespace

int RunHeaderCli(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "  velmora --header RIPFILE\n"
        "  velmora --set-header [--signature N] [--xdpi N] [--ydpi N] RIPFILE\n"
        "Shows the header of a RIP file, or rewrites its Signature, XDPI and YDPI words in "
        "place: only bytes 0 to 11 are written, forced to the device and read back, and the file "
        "keeps its inode, owner, group, permissions, ACL, extended attributes, hard links and "
        "holes. On failure the file is as it was, and the second line of the message tells "
        "why."));
    const QCommandLineOption helpOption = parser.addHelpOption();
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

    if (!parser.parse(arguments)) {
        PrintUsageError(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return kExitOk;
    }
    const bool show = parser.isSet(showOption);
    const bool set = parser.isSet(setOption);
    if (show == set) {
        PrintUsageError(QStringLiteral("give one of --header and --set-header."));
        return kExitUsage;
    }
    const bool anyValue =
        parser.isSet(signatureOption) || parser.isSet(xdpiOption) || parser.isSet(ydpiOption);
    if (show && anyValue) {
        PrintUsageError(QStringLiteral("--signature, --xdpi and --ydpi go with --set-header."));
        return kExitUsage;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        PrintUsageError(QStringLiteral("give exactly one RIPFILE."));
        return kExitUsage;
    }

    std::optional<uint32_t> signature;
    std::optional<int32_t> xdpi;
    std::optional<int32_t> ydpi;
    if (parser.isSet(signatureOption)) {
        signature = ParseUnsigned(parser.value(signatureOption));
        if (!signature) {
            PrintUsageError(QStringLiteral("--signature needs an unsigned 32-bit decimal number."));
            return kExitUsage;
        }
    }
    const std::pair<const QCommandLineOption*, std::optional<int32_t>*> signedValues[] = {
        {&xdpiOption, &xdpi}, {&ydpiOption, &ydpi}};
    for (const auto& [option, value] : signedValues) {
        if (!parser.isSet(*option))
            continue;
        *value = ParseSigned(parser.value(*option));
        if (!*value) {
            PrintUsageError(QStringLiteral("--%1 needs a signed 32-bit decimal number.")
                                .arg(option->names().front()));
            return kExitUsage;
        }
    }

    const std::string path = QFile::encodeName(files.front()).toStdString();
    FileSystem& fileSystem = DefaultFileSystem();
    if (show) {
        HeaderFields fields;
        ReadHeaderFields(fileSystem, path, fields);
        if (fields.path.empty()) {
            std::fprintf(stderr, "velmora: cannot open %s\n", qPrintable(files.front()));
            return kExitRefused;
        }
        PrintFields(fields);
        return kExitOk;
    }
    // The words not given are kept as the patch reads them, from the same open file.
    const HeaderPatchResult result = RewriteHeaderWords(fileSystem, path, {signature, xdpi, ydpi});
    if (result != HeaderPatchResult::Ok) {
        std::fprintf(stderr, "%s\nvelmora: %s\n", kMsgFailedOnUpdate,
                     HeaderPatchResultText(result));
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace velmora
