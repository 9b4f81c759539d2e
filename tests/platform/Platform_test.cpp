// Operating-system services: fonts with a fallback, message boxes, the
// address a document is opened with.
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ShellOpen.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace zarlo;

TEST(Fonts, MissingDesignedFamiliesFallBackToASansFontOfTheSamePixelSize)
{
    const QFont f = DesignFont(QStringLiteral("No Such Family Anywhere"), 11, true);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_TRUE(f.bold());
    EXPECT_NE(f.family(), QStringLiteral("No Such Family Anywhere"));
    EXPECT_FALSE(QFontInfo(f).family().isEmpty());
}

TEST(Dialogs, AnErrorTextThatLooksLikeMarkupIsShownAsWritten)
{
    const QString text = QStringLiteral("<b>/music/x.zlb</b>: Permission denied");
    QString shown;
    int shownWidth = 0, neededWidth = 1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            shownWidth = label->sizeHint().width();
            neededWidth = QFontMetrics(label->font()).horizontalAdvance(text);
        }
        box->accept();
    });
    TQtDialogs(nullptr).ShowError(text.toStdString());
    EXPECT_EQ(shown, text);
    // Drawn as markup the tags would vanish and the text grow narrower.
    EXPECT_GE(shownWidth, neededWidth);
}

namespace {

// Takes the addresses the desktop would be asked to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

} // namespace

TEST(ShellOpen, ADocumentWhoseNameIsNoUtf8ReachesTheDesktopWithItsBytes)
{
    char folder[] = "/tmp/zarlo-open-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string latin1 = std::string(folder) + "/Ma" + '\xF1' + "ana.mp3";
    const std::string plain = std::string(folder) + "/Ma\xC3\xB1" + "ana 2.mp3";
    for (const std::string& f : {latin1, plain})
        std::fclose(std::fopen(f.c_str(), "w"));
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    EXPECT_TRUE(ShellOpenDocument(latin1));
    EXPECT_TRUE(ShellOpenDocument(plain));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.Urls.size(), 2);
    EXPECT_EQ(QByteArray::fromPercentEncoding(catcher.Urls[0].path(QUrl::FullyEncoded).toLatin1()).toStdString(),
              latin1);
    EXPECT_EQ(catcher.Urls[1].toLocalFile().toStdString(), plain);
    for (const std::string& f : {latin1, plain})
        ::unlink(f.c_str());
    ::rmdir(folder);
}

#include "Platform_test.moc"
