#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class PixelCanvas;

// Exit codes of the command-line modes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the file or a value was refused
inline constexpr int kExitUsage = 2;    // bad usage

// Each mode parses its own options from the full argument list (program name first) and
// prints its messages on stderr; each calls the core functions of its feature.
int RunViewExportCli(const QStringList& arguments);        // --export
int RunHeaderCli(const QStringList& arguments);            // --header, --set-header
int RunBitColumnsExportCli(const QStringList& arguments);  // --export-bitcolumns

// "WxH" with both sides from 1 to 32767; empty when malformed.
std::optional<QSize> ParseClientSize(const QString& text);
// Writes the canvas as PNG; false (after a message on stderr) when it cannot.
bool SaveCanvasPng(const PixelCanvas& canvas, const QString& path);

}  // namespace velmora
