#pragma once

#include <QCommandLineParser>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "rip/user_interaction.h"
#include "view/compose.h"

namespace velmora {

class PixelCanvas;

// Prints "velmora: MESSAGE" on stderr: how every mode tells that a file or a value was refused.
void PrintError(const QString& message);

// A mode has no window: every message of the document goes to stderr, no dialog ever opens.
class StderrUserInteraction : public IUserInteraction {
  public:
    bool Reported() const { return m_reported; }

    std::optional<std::string> AskOpenFileName(const OpenFileRequest&) override {
        return std::nullopt;
    }
    void ShowMessage(const std::string& text) override { Report(text); }
    bool AskYesNo(const std::string&) override { return false; }
    void ShowMessageAfterPaint(const std::string& text) override { Report(text); }
    bool RunChannelLayoutDialog(ColorViewValues&) override { return false; }
    void RunHeaderDialog(const std::string&, const std::function<void()>&) override {}
    void SetCaption(const std::string&) override {}
    void AddToRecentFiles(const std::string&) override {}

  private:
    void Report(const std::string& text);

    bool m_reported = false;
};

// The part of a mode's command line that every mode shares: Qt's parser with --help and
// --version, usage errors that name the mode, and the positional argument count. The mode
// adds its own options to Parser() before Parse.
class ModeCommandLine {
  public:
    // mode: the option that selects the mode ("--header"), named by the usage hint.
    // exitCodes: the lines of the help that tell the exit codes; empty for the ones every
    // mode shares.
    ModeCommandLine(QString mode, const QString& description, const QString& exitCodes = {});
    ModeCommandLine(const ModeCommandLine&) = delete;
    ModeCommandLine& operator=(const ModeCommandLine&) = delete;

    QCommandLineParser& Parser() { return m_parser; }
    const QCommandLineParser& Parser() const { return m_parser; }

    // An exit code when the command line is answered already: kExitOk after printing the help
    // or the version, kExitUsage after a usage error; nothing when the mode goes on.
    // outputOption, when given, is the mode's option whose value the usage error calls
    // `output`: "MODE --help" asks for help, not for a file named "--help", and any other
    // value that begins with "-" is an option taken for the value, refused as bad usage.
    std::optional<int> Parse(
        const QStringList& arguments, const QCommandLineOption* outputOption = nullptr,
        const QString& output = QStringLiteral("the name of the PNG file to write"));
    // The one positional argument, called `name` in the help; empty after a usage error when
    // there is none or more than one.
    std::optional<QString> OnePositional(const QString& name) const;
    int UsageError(const QString& message) const { return velmora::UsageError(m_mode, message); }

  private:
    QString m_mode;
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
};

// Refuses an output that is one of the mode's input files (by device and inode, so through
// any name or link), which writing it would replace: the message on stderr and true. False
// when it is none of them, or does not exist yet.
bool RefuseOutputOverInput(const QString& output, const QStringList& inputs);

// "WxH" (or "WXH") with each side an integer from 1 to 32767; empty when malformed.
std::optional<QSize> ParseClientSize(const QString& text);
// What a mode that draws in the channel view's geometry is told of the picture: the client
// size (--size, default 1024x768) and the view's origin (--origin) and zoom (--zoom).
struct PictureOptions {
    QSize clientSize{1024, 768};
    ViewState view;
};
void AddPictureOptions(QCommandLineParser& parser);
// Empty after a usage error that names the option.
std::optional<PictureOptions> ParsePictureOptions(const ModeCommandLine& commandLine);

// Writes the canvas as PNG; false (after a message on stderr) when it cannot.
bool SaveCanvasPng(const PixelCanvas& canvas, const QString& path);

}  // namespace velmora
