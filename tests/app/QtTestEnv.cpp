// One QApplication for every test of the executable, on Qt's offscreen
// platform unless the environment chose another one. With
// ZARLO_TEST_LANGUAGE (a locale name such as de_DE) the whole run shows the
// program in that language, from the translations built beside the program;
// a run that asks for a language it cannot load stops at once, so a test of
// the translated layout never passes on the English texts.
#include "platform/Translations.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zarlo_tests";
        static char* argv[] = {name, nullptr};
        FApp = new QApplication(argc, argv);
        const QString language = qEnvironmentVariable("ZARLO_TEST_LANGUAGE");
        if (!language.isEmpty()) {
            FTranslations = std::make_unique<zarlo::TTranslations>();
            if (!FTranslations->Load(QLocale(language), ZARLO_BIN_DIR "/")) {
                std::fprintf(stderr, "No translation for %s in %s/translations\n", qPrintable(language), ZARLO_BIN_DIR);
                std::exit(1);
            }
        }
    }
    void TearDown() override
    {
        FTranslations.reset();
        delete FApp;
    }

private:
    QApplication* FApp = nullptr;
    std::unique_ptr<zarlo::TTranslations> FTranslations;
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

} // namespace
