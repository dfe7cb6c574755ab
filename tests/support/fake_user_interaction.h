#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/color_view_values.h"
#include "rip/document_listener.h"
#include "rip/user_interaction.h"

namespace velmora {

void PrintTo(DocumentChange change, std::ostream* out);

}  // namespace velmora

namespace velmora::test {

// Every change a document told, in order.
class DocumentChangeRecorder : public IDocumentListener {
  public:
    std::vector<DocumentChange> changes;

    void OnDocumentChanged(DocumentChange change) override { changes.push_back(change); }
};

// Scripted answers for the dialogs, and a record of everything shown.
class FakeUserInteraction : public IUserInteraction {
  public:
    // Each AskOpenFileName takes the next answer; with none left it cancels.
    std::deque<std::optional<std::string>> fileAnswers;
    // Answers the channel layout dialog: edit the values and return true for OK. Unset = Cancel.
    std::function<bool(ColorViewValues&)> layoutAnswer;
    // How many Updates of each header inspector rewrite the file.
    int headerRewrites = 0;
    // Each AskYesNo takes the next answer; with none left it answers No.
    std::deque<bool> yesNoAnswers;

    std::vector<std::string> messages;
    std::vector<std::string> messagesAfterPaint;
    std::vector<std::string> questions;
    std::vector<ColorViewValues> layoutShown;  // the values each dialog started with
    std::vector<std::string> headerDialogPaths;
    std::vector<std::string> captions;
    std::vector<std::string> recentFiles;

    std::optional<std::string> AskOpenFileName(const OpenFileRequest& request) override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        const bool yes = !yesNoAnswers.empty() && yesNoAnswers.front();
        if (!yesNoAnswers.empty())
            yesNoAnswers.pop_front();
        return yes;
    }
    void ShowMessageAfterPaint(const std::string& text) override {
        messagesAfterPaint.push_back(text);
    }
    bool RunChannelLayoutDialog(ColorViewValues& values) override;
    void RunHeaderDialog(const std::string& path, const std::function<void()>& rewritten) override;
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void AddToRecentFiles(const std::string& path) override { recentFiles.push_back(path); }
};

}  // namespace velmora::test
