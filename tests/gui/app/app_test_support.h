#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "app/velmora_app.h"
#include "rip_file_builder.h"

#include <ostream>

// Readable failures for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << texts.join(QStringLiteral(" | ")).toStdString();
}

namespace velmora::test {

// What a scripted modal answer saw.
struct SeenModal {
    bool shown = false;
    QString caption;
    QString text;    // a message box's text
    QString okText;  // and the text of its OK button
    std::optional<QFileDialog::AcceptMode> fileDialogMode;
    QString fileDialogFolder;    // where a file dialog started
    QString fileDialogProposal;  // the file it proposed, as the dialog holds it
};

// Answers the next modal file dialog with `path`, or cancels it when `path` is empty.
void AnswerFileDialog(const QString& path, SeenModal* seen = nullptr);
// Answers the next message box with its default button, recording caption and text.
void AnswerMessageBox(SeenModal* seen);

// Forgets every setting the program keeps, so each test starts from a fresh user. The first
// call moves the settings to a folder of the test process's own.
void ClearProgramSettings();

QString ToQString(const std::string& path);

// A started application with a fresh user's settings and a scratch directory.
class AppTest : public ::testing::Test {
  protected:
    AppTest() { ClearProgramSettings(); }
    ~AppTest() override { ClearProgramSettings(); }

    // InitInstance with "velmora" followed by `arguments` (as the file system names them).
    void Start(const QStringList& arguments = {});
    void Start(const std::vector<std::string>& arguments);
    // A RIP file of `colors` channels that the open command accepts.
    QString WriteRipFile(const std::string& name, int32_t colors = 2) const;

    CVELMORAApp m_app;
    TempDir m_dir;
};

}  // namespace velmora::test
