#include "fake_user_interaction.h"

namespace velmora::test {

std::optional<std::string> FakeUserInteraction::AskOpenFileName() {
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool FakeUserInteraction::RunChannelLayoutDialog(ColorViewValues& values) {
    layoutShown.push_back(values);
    if (!layoutAnswer)
        return false;
    ColorViewValues edited = values;
    if (!layoutAnswer(edited))
        return false;
    values = edited;
    return true;
}

}  // namespace velmora::test
