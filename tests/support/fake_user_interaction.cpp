/*
 * Backs test expectations on dialogs and document changes: questions are answered from data the
 * test sets beforehand, and the arguments of the two Run dialogs are logged.
 */
#include "fake_user_interaction.h"

namespace velmora {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DocumentChange.
void PrintTo(DocumentChange change, std::ostream* out) {
    switch (change) {
        case DocumentChange::FileOpened:
            *out << "FileOpened";
            return;
        case DocumentChange::LayoutChanged:
            *out << "LayoutChanged";
            return;
        case DocumentChange::HeaderRewritten:
            *out << "HeaderRewritten";
            return;
    }
    *out << "DocumentChange(" << static_cast<int>(change) << ")";
}

}  // namespace velmora

namespace velmora::test {

std::optional<std::string> FakeUserInteraction::AskOpenFileName(const OpenFileRequest&) {
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

void FakeUserInteraction::RunHeaderDialog(const std::string& path,
                                          const std::function<void()>& rewritten) {
    headerDialogPaths.push_back(path);
    for (int update = 0; update < headerRewrites; ++update)
        rewritten();
}

bool FakeUserInteraction::RunChannelLayoutDialog(ColorViewValues& values) {
    layoutShown.push_back(values);
    // An unset callback cancels, but the values shown have already been recorded.
    if (!layoutAnswer)
        return false;
    // The callback edits a copy, so changes made before it returns false never reach the caller.
    ColorViewValues edited = values;
    if (!layoutAnswer(edited))
        return false;
    values = edited;
    return true;
}

}  // namespace velmora::test
