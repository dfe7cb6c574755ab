#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "app/program_settings.h"

namespace velmora {
namespace {

const QString kLanguageKey = QStringLiteral("View/Language");

struct InstalledTranslations {
    Language language = Language::Chinese;
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<QTranslator> qt;
};

InstalledTranslations& Installed() {
    static InstalledTranslations installed;
    return installed;
}

// Null when the translations are not there (Qt's own are a separate Debian package).
std::unique_ptr<QTranslator> LoadTranslator(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

std::optional<Language> LanguageFromCode(const QString& code) {
    if (code == QLatin1String("zh"))
        return Language::Chinese;
    if (code == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

Language SavedLanguage() {
    return LanguageFromCode(OpenProgramSettings().value(kLanguageKey).toString())
        .value_or(Language::Chinese);
}

void SaveLanguage(Language language) {
    OpenProgramSettings().setValue(kLanguageKey, LanguageCode(language));
}

void ApplyLanguage(Language language) {
    InstalledTranslations& installed = Installed();
    // Each removal and installation posts the change to every window; Qt merges what is
    // posted, so each widget retranslates once, to the new language.
    installed.program.reset();
    installed.qt.reset();
    installed.language = language;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == Language::English) {
        installed.program = LoadTranslator(QStringLiteral("velmora_en"), QStringLiteral(":/i18n"));
    } else {
        installed.qt = LoadTranslator(QStringLiteral("qtbase_zh_CN"), qtFolder);
    }
}

Language CurrentLanguage() {
    return Installed().language;
}

}  // namespace velmora
