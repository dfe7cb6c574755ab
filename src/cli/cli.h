#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "base/argument_text.h"

namespace velmora {

// Exit codes of every command-line mode and of the window's command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the file or a value was refused
inline constexpr int kExitUsage = 2;    // bad usage

// Each mode parses its own options from the full argument list (program name first), prints
// its messages on stderr and returns its exit code; each calls the core functions of its
// feature.
using CliMode = int (*)(const QStringList& arguments);
int RunViewExportCli(const QStringList& arguments);         // --export
int RunHeaderCli(const QStringList& arguments);             // --header, --set-header
int RunBitColumnsExportCli(const QStringList& arguments);   // --export-bitcolumns
int RunReportCli(const QStringList& arguments);             // --report
int RunProbeCli(const QStringList& arguments);              // --probe
int RunPackCli(const QStringList& arguments);               // --pack
int RunSeparationsExportCli(const QStringList& arguments);  // --export-separations
int RunThumbnailCli(const QStringList& arguments);          // --thumbnail
int RunDiffCli(const QStringList& arguments);               // --diff

// The mode whose option the arguments give, as "--name" or "--name=VALUE" ("--export" is not
// taken for "--export-bitcolumns"); null when they ask for the window.
CliMode FindCliMode(const QStringList& arguments);
// Runs `mode` on the arguments that select it (or the window's --help). No exception leaves: an
// allocation failure prints "velmora: out of memory while running MODE", any other "velmora:
// MODE failed: WHAT", and either returns kExitRefused.
int RunCliModeGuarded(CliMode mode, const QStringList& arguments);
// For the window's --help: one line per mode and the exit codes.
QString CliModesHelp();

// Arguments and file names keep the file system's bytes on their way through the parser (see
// ArgumentUtf16).
inline QString ArgumentText(std::string_view bytes) {
    const std::u16string text = ArgumentUtf16(bytes);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string PathBytes(const QString& text) {
    return ArgumentBytes(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<size_t>(text.size())));
}

// Prints "velmora: MESSAGE" and "Try 'velmora MODE --help'." on stderr and returns
// kExitUsage; MODE is the option that selects the mode, empty for the window.
int UsageError(const QString& mode, const QString& message);

}  // namespace velmora
