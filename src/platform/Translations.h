// The program in the user's language: Qt's own texts (dialog buttons, the
// file dialog) from the system's Qt translations, and the program's texts
// from translations/zarlo_<language>.qm in the program's folder. The texts
// of the plain C++ layers reach the same translations through the
// translator installed for them (common/Translate.h).
#pragma once

#include <QLocale>
#include <QTranslator>
#include <string>

namespace zarlo {

// The context of the texts the window's code marks for translation.
inline constexpr const char* TextContext = "Zarlo";

class TTranslations {
public:
    TTranslations() = default;
    TTranslations(const TTranslations&) = delete;
    TTranslations& operator=(const TTranslations&) = delete;
    // Takes these translations away again; the texts made after that are
    // in the languages still installed (English when none is).
    ~TTranslations();

    // Loads and installs the translations for the locale's languages, in
    // its order of preference, and routes the plain C++ layers' texts
    // through Qt's translation; programFolder ends in "/". Returns whether
    // the program's own translation was found (false for English, which
    // needs none). Needs the QCoreApplication.
    bool Load(const QLocale& locale, const std::string& programFolder);

private:
    QTranslator FQt;
    QTranslator FProgram;
    bool FQtInstalled = false;
    bool FProgramInstalled = false;
};

} // namespace zarlo
