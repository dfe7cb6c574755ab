#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/color_view_values.h"
#include "rip/user_interaction.h"

namespace velmora::test {

// Scripted answers for the dialogs, and a record of everything shown.
class FakeUserInteraction : public IUserInteraction {
  public:
    // Each AskOpenFileName takes the next answer; with none left it cancels.
    std::deque<std::optional<std::string>> fileAnswers;
    // Answers the channel layout dialog: edit the values and return true for OK. Unset = Cancel.
    std::function<bool(ColorViewValues&)> layoutAnswer;

    std::vector<std::string> messages;
    std::vector<std::string> messagesAfterPaint;
    std::vector<ColorViewValues> layoutShown;  // the values each dialog started with
    std::vector<std::string> headerDialogPaths;
    std::vector<std::string> captions;
    std::vector<std::string> recentFiles;
    int updateCount = 0;

    std::optional<std::string> AskOpenFileName() override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowMessageAfterPaint(const std::string& text) override {
        messagesAfterPaint.push_back(text);
    }
    bool RunChannelLayoutDialog(ColorViewValues& values) override;
    void RunHeaderDialog(const std::string& path) override { headerDialogPaths.push_back(path); }
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }
    void UpdateAllViews() override { ++updateCount; }
    void AddToRecentFiles(const std::string& path) override { recentFiles.push_back(path); }
};

}  // namespace velmora::test
