// Platform stand-ins: picture copies with a colour key, fonts with a
// fallback, and the transition picture's steps.
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/TransitionImage.h"
#include "platform/cGraph.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

QPixmap TwoColourPixmap(qreal dpr)
{
    // Left half pure red (colour number 255), right half blue.
    QImage img(int(4 * dpr), int(2 * dpr), QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    for (int y = 0; y < img.height(); ++y)
        for (int x = img.width() / 2; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    QPixmap p = QPixmap::fromImage(img);
    p.setDevicePixelRatio(dpr);
    return p;
}

QImage Canvas(QRgb fill)
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

} // namespace

TEST(PaintFromBitmap, ColourKeyIsLeftOutReplacedOrIgnored)
{
    const QRgb green = qRgb(0, 255, 0);
    for (qreal dpr : {1.0, 2.0}) {
        const QPixmap bmp = TwoColourPixmap(dpr);
        { // transparent: the red pixels leave the canvas as it was
            QImage c = Canvas(green);
            QPainter p(&c);
            PaintFromBitmap(p, QRectF(0, 0, 4, 2), bmp, true, 255, QRect(0, 0, 4, 2));
            p.end();
            EXPECT_EQ(c.pixel(0, 0), green);
            EXPECT_EQ(c.pixel(3, 1), qRgb(0, 0, 255));
        }
        { // not transparent: the red pixels take the brush colour
            QImage c = Canvas(green);
            QPainter p(&c);
            p.setBrush(QColor(10, 20, 30));
            PaintFromBitmap(p, QRectF(0, 0, 4, 2), bmp, false, 255, QRect(0, 0, 4, 2));
            p.end();
            EXPECT_EQ(c.pixel(1, 0), qRgb(10, 20, 30));
            EXPECT_EQ(c.pixel(2, 0), qRgb(0, 0, 255));
        }
        { // a colour no pixel has: a plain copy, stretched to the target
            QImage c = Canvas(green);
            QPainter p(&c);
            PaintFromBitmap(p, QRectF(0, 0, 4, 2), bmp, false, NoColour, QRect(2, 0, 2, 2));
            p.end();
            EXPECT_EQ(c.pixel(0, 0), qRgb(0, 0, 255));
            EXPECT_EQ(c.pixel(3, 1), qRgb(0, 0, 255));
        }
    }
}

TEST(Fonts, MissingDesignedFamiliesFallBackToASansFontOfTheSamePixelSize)
{
    const QFont f = DesignFont(QStringLiteral("No Such Family Anywhere"), 11, true);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_TRUE(f.bold());
    EXPECT_NE(f.family(), QStringLiteral("No Such Family Anywhere"));
    EXPECT_FALSE(QFontInfo(f).family().isEmpty());
}

TEST(TransitionImage, RunsItsStepsWhenMadeActiveAndStopsWhenInactive)
{
    TTransitionImage im;
    im.resize(20, 20);
    QPixmap pic(20, 20);
    pic.fill(Qt::red);
    im.SetPicture(pic);
    im.SetOperation(TTransition::aoFade);
    im.SetSteps(3);
    EXPECT_FALSE(im.Running());
    im.SetActive(true);
    EXPECT_TRUE(im.Running());
    EXPECT_EQ(im.Step(), 0);
    for (int waited = 0; im.Running() && waited < 5000; waited += 10)
        QTest::qWait(10);
    EXPECT_FALSE(im.Running());
    EXPECT_EQ(im.Step(), 3);

    im.SetActive(false);
    im.SetOperation(TTransition::aoBlinds);
    im.SetSteps(10);
    im.SetActive(true);
    EXPECT_TRUE(im.Running());
    im.SetActive(false);
    EXPECT_FALSE(im.Running());
    im.SetSteps(0);
    EXPECT_EQ(im.Steps(), 1);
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
