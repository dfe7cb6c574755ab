#pragma once

#include <QString>
#include <optional>

namespace velmora {

// The languages the window speaks. Chinese is the tables' own; English comes from the
// translations built into the program.
enum class Language { Chinese, English };

// "zh" or "en", as --lang and the settings name them; nothing for any other text.
std::optional<Language> LanguageFromCode(const QString& code);
QString LanguageCode(Language language);

// The language the user last chose in the window; Chinese when none was chosen.
Language SavedLanguage();
void SaveLanguage(Language language);

// Makes `language` the one every window speaks from now on: the program's texts and Qt's own
// dialogs and buttons. Every widget is sent QEvent::LanguageChange, so an open window changes
// at once. Needs a QApplication.
void ApplyLanguage(Language language);
Language CurrentLanguage();

}  // namespace velmora
