// The program in German: its own texts from the translation built beside
// the program, Qt's own texts (key names, dialog buttons) from the system's
// Qt translations, and the texts the plain C++ layers write; English again
// once the translation is gone, and for an English locale none is loaded.
#include "app/ControlNames.h"
#include "platform/Translations.h"
#include "app/WindowTest.h"
#include "common/FileError.h"
#include "common/Text.h"
#include "library/LibraryLoad.h"
#include "player/PlayQueue.h"
#include "player/PlayerEngine.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace zarlo;
using zarlo::test::TWindowTest;

namespace {

class TranslationTest : public TWindowTest {
protected:
    // Runs under ZARLO_TEST_LANGUAGE too, whose translation stays for the
    // whole run: the English checks then have nothing to look at.
    static bool EnglishRun() { return qEnvironmentVariableIsEmpty("ZARLO_TEST_LANGUAGE"); }
    QString LabelText(const char* name) const { return Window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    void StartWindow()
    {
        Create();
        Show();
    }
    // How many lines of the About text lie beyond its box (0: it shows
    // whole without scrolling).
    int AboutOverflow()
    {
        ClickButton(ctl::ShowAboutPage);
        QCoreApplication::processEvents();
        const auto* memo = Window->findChild<QPlainTextEdit*>(QString::fromLatin1(ctl::AboutText));
        const int overflow = memo->verticalScrollBar()->maximum();
        ClickButton(ctl::AboutBack);
        return overflow;
    }
    void CloseWindow()
    {
        Window->close();
        Window.reset();
    }
};

TEST_F(TranslationTest, AGermanLocaleShowsGermanTextsOfTheProgramOfQtAndOfTheCore)
{
    {
        TTranslations german;
        ASSERT_TRUE(german.Load(QLocale(QStringLiteral("de_DE")), ZARLO_BIN_DIR "/"));
        StartWindow();
        EXPECT_EQ(LabelText(ctl::EntryLabels[0]), QStringLiteral("Dateiname"));
        // The program's hint, then the keys as Qt names them in German.
        EXPECT_EQ(Window->Button(QString::fromLatin1(ctl::OpenSearch))->toolTip().toStdString(), "Suchen (Strg+F)");
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_TRUE(buttons.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("Abbrechen")));
        // The player's line and an engine failure, written by the core.
        EXPECT_EQ(NowPlayingLine("Lied", 245, 0),
                  "Es läuft „Lied“ – " + FormatDurationColon(0) + " von " + FormatDurationColon(245));
        EXPECT_EQ(TElSException(esErrInput).Text(), "Fehler im Eingabestrom");
        // A failure the library layer composes: the sentence and its reason.
        const std::string cut = Path("kaputt.zlb");
        zarlo::test::WriteBytes(cut, "12345");
        try {
            ReadAnyLibrary(cut, "");
            ADD_FAILURE() << "a cut library file was loaded";
        } catch (const TFileError& e) {
            EXPECT_EQ(std::string(e.what()), "Die Bibliothek " + cut +
                                                 " konnte nicht geladen werden: keine Bibliotheksdatei: ihre Größe "
                                                 "ist keine ganze Zahl von Datensätzen");
        }
        // The longer German About text fits its box as the English one does.
        EXPECT_EQ(AboutOverflow(), 0);
        CloseWindow();
    }
    if (!EnglishRun())
        return;
    StartWindow();
    EXPECT_EQ(LabelText(ctl::EntryLabels[0]), QStringLiteral("File Name"));
    EXPECT_EQ(Window->Button(QString::fromLatin1(ctl::OpenSearch))->toolTip().toStdString(), "Find (Ctrl+F)");
    EXPECT_EQ(NowPlayingLine("Song", 245, 0), "Now playing \"Song\" - 0:0 from 4:5");
    EXPECT_EQ(TElSException(esErrInput).Text(), "Input stream failure");
    EXPECT_EQ(AboutOverflow(), 0);
}

TEST_F(TranslationTest, AnEnglishLocaleLoadsNoTranslationAndKeepsTheEnglishTexts)
{
    TTranslations english;
    EXPECT_FALSE(english.Load(QLocale(QStringLiteral("en_US")), ZARLO_BIN_DIR "/"));
    if (!EnglishRun())
        return;
    StartWindow();
    EXPECT_EQ(LabelText(ctl::EntryLabels[0]), QStringLiteral("File Name"));
    EXPECT_EQ(NowPlayingLine("Song", 245, 0), "Now playing \"Song\" - 0:0 from 4:5");
}

} // namespace
