// The About page: two banners that take turns every five seconds while the
// page is shown, each drawn in with a randomly chosen transition, beside the
// program's credits.
#pragma once

#include "app/pages/Page.h"

#include <QTimer>

class QStackedWidget;

namespace zarlo {

class TTransitionImage;

class TAboutPage : public TPage {
    Q_OBJECT
public:
    TAboutPage(TAppState& state, IPageHost& host);

    // Starts the banners' timer and transitions while the page is shown,
    // stops them otherwise.
    void SetActive(bool shown);
    // BannerTick: the other banner comes to the front with a new transition.
    void NextBannerPage();

    QStackedWidget* Banner() const noexcept { return FBanner; }
    TTransitionImage* BannerImage(int i) const noexcept { return FBannerImages[i]; }
    QTimer& BannerTick() noexcept { return FBannerTick; }

private:
    QStackedWidget* FBanner = nullptr;
    TTransitionImage* FBannerImages[2] = {};
    QTimer FBannerTick;
};

} // namespace zarlo
