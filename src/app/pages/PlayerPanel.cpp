#include "PlayerPanel.h"

#include "Artwork.h"
#include "ImageButton.h"

#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <algorithm>

namespace zarlo {

namespace {

constexpr TButtonDef<TPlayerPanel> Buttons[] = {
    {"bp1", 1, 11, 44, "Play"},
    {"bp2", 21, 11, 46, "Pause/Resume"},
    {"bp3", 41, 11, 48, "Stop"},
    {"bp4", 61, 11, 54, "Next song"},
};

} // namespace

TPlayerPanel::TPlayerPanel(TAppState& state, IPageHost& host, QWidget* browsePage) :
    TPage(state, host, "pnPlayer", browsePage)
{
    setGeometry(23, 134, 386, 55);
    const qreal dpr = devicePixelRatioF();

    auto* back = new QLabel(this); // Image23
    back->setGeometry(0, 0, 384, 35);
    back->setPixmap(art::PlayerPanelBackground(dpr));

    auto* mini = new TClickArea(this, QRect(375, 0, 9, 9), QStringLiteral("Minimize"));
    mini->setObjectName(QStringLiteral("btMini"));
    mini->SetPicture(art::MiniButton(false, dpr));
    auto* maxi = new TClickArea(this, QRect(375, 0, 9, 9), QStringLiteral("Maximize"));
    maxi->setObjectName(QStringLiteral("btMaxi"));
    maxi->SetPicture(art::MiniButton(true, dpr));
    maxi->hide();

    AddButtons<TPlayerPanel>(this, Buttons);

    FSlider1 = new QSlider(Qt::Horizontal, this);
    FSlider1->setObjectName(QStringLiteral("Slider1"));
    FSlider1->setGeometry(86, 21, 200, 14);
    FSlider2 = new QSlider(Qt::Horizontal, this);
    FSlider2->setObjectName(QStringLiteral("Slider2"));
    FSlider2->setGeometry(296, 21, 86, 14);
    FSlider2->setRange(0, 65535);
    FSlider2->setValue(65535);

    auto* line = new QFrame(this); // Shape6
    line->setGeometry(2, 37, 380, 1);
    line->setFrameShape(QFrame::HLine);
    FNowPlaying = AddLabel(this, {"", 2, 38});
    FNowPlaying->setObjectName(QStringLiteral("lNowPlaying"));
    FNowPlaying->setTextFormat(Qt::PlainText); // song titles, never markup
    hide();
}

void TPlayerPanel::LoadFromSettings(const TSettings& s) { FSlider2->setValue(std::clamp(s.Volume, 0, 65535)); }

void TPlayerPanel::StoreToSettings(TSettings& s) const { s.Volume = FSlider2->value(); }

} // namespace zarlo
