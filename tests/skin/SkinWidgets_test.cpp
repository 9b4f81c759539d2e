// The skinned widgets: what an image button and an option image paint in
// each state, and the transition picture's steps.
#include "skin/ImageButton.h"
#include "skin/TransitionImage.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace zarlo;

namespace {

// Both sides of every picture comparison pass through this one conversion, because QImage equality
// also depends on the pixel format.
QImage Pixels(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32); }

// What the widget paints, at ratio 1, on a transparent ground.
QImage Painted(QWidget& w)
{
    // A new pixmap has undefined content, so it must be filled before the widget paints on it.
    QPixmap pm(w.size());
    pm.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, so spots the widget does not paint stay
    // transparent instead of taking the palette's colour.
    w.render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
    return Pixels(pm);
}

} // namespace

TEST(ImageButton, PaintsItsPictureRaisedAndPressedWhileHeld)
{
    for (const art::TPicture picture :
         {art::TPicture::Back, art::TPicture::SaveLibrary, art::TPicture::ClearSelection}) {
        SCOPED_TRACE(art::PictureName(picture));
        TImageButton b(nullptr, picture);
        EXPECT_EQ(Painted(b), Pixels(art::ButtonPicture(picture, false, 1)));
        // Press and release are sent separately so the held state can be painted in between.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(Painted(b), Pixels(art::ButtonPicture(picture, true, 1)));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(Painted(b), Pixels(art::ButtonPicture(picture, false, 1)));
    }
}

TEST(OptionImage, PaintsTheSymbolOfItsLookAndStateAndLeavesTheStateToItsOwner)
{
    struct TCase {
        TOptionLook Look;
        bool Checked;
        art::TSymbol Shown;
    } cases[] = {
        {TOptionLook::TickBox, true, art::TSymbol::Ticked},
        {TOptionLook::TickBox, false, art::TSymbol::Unticked},
        {TOptionLook::Round, true, art::TSymbol::Chosen},
        {TOptionLook::Round, false, art::TSymbol::NotChosen},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Look) << " " << c.Checked);
        // The widget starts in the opposite state, so SetChecked has a real change to make: the
        // ticked case starts unticked.
        TOptionImage o(nullptr, c.Look, !c.Checked);
        o.SetChecked(c.Checked);
        EXPECT_EQ(o.Checked(), c.Checked);
        EXPECT_EQ(o.Symbol(), c.Shown);
        EXPECT_EQ(Painted(o), Pixels(art::SymbolPicture(c.Shown, 1)));
        // A click is reported; the state stays until the owner sets it.
        int clicks = 0;
        QObject::connect(&o, &TOptionImage::clicked, [&] { ++clicks; });
        QTest::mouseClick(&o, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(o.Checked(), c.Checked);
    }
}

TEST(TransitionImage, RunsItsStepsWhenMadeActiveAndStopsWhenInactive)
{
    TTransitionImage im;
    im.resize(20, 20);
    QPixmap pic(20, 20);
    pic.fill(Qt::red);
    im.SetPicture(pic);
    im.SetOperation(TTransition::Fade);
    im.SetSteps(3);
    EXPECT_FALSE(im.Running());
    im.SetActive(true);
    EXPECT_TRUE(im.Running());
    EXPECT_EQ(im.Step(), 0);
    // qWaitFor processes events while it polls, which lets the steps advance; it gives false if
    // the run has not ended after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !im.Running(); }, 5000));
    EXPECT_FALSE(im.Running());
    EXPECT_EQ(im.Step(), 3);

    // The first run ended by itself, so the switch is turned off here to make the next
    // SetActive(true) a change again.
    im.SetActive(false);
    im.SetOperation(TTransition::Blinds);
    im.SetSteps(10);
    im.SetActive(true);
    EXPECT_TRUE(im.Running());
    // The test processes no events since the start, so this call ends the run, not the tenth step.
    im.SetActive(false);
    EXPECT_FALSE(im.Running());
    // A step count of zero is raised to one.
    im.SetSteps(0);
    EXPECT_EQ(im.Steps(), 1);
}
