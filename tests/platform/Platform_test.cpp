// Operating-system services: fonts with a fallback, message boxes.
#include "platform/Dialogs.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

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
