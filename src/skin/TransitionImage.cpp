/*
 * Shows a picture that is revealed step by step after the control becomes active. SetActive resets
 * the step and starts the timer, NextStep counts up and stops it, and paintEvent turns the step
 * into a progress from 0 to 1 that sizes a clip, a target rectangle or the opacity. The running
 * timer is itself the sign of a transition, so a stopped one means the whole picture is drawn.
 */
#include "skin/TransitionImage.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zarlo {

TTransitionImage::TTransitionImage(QWidget* parent) : QWidget(parent)
{
    FTimer.setInterval(StepIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TTransitionImage::NextStep);
}

void TTransitionImage::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TTransitionImage::SetActive(bool active)
{
    // Activating an active control does not restart its transition.
    if (active == FActive)
        return;
    FActive = active;
    if (active) {
        FStep = 0;
        FTimer.start();
    } else {
        FTimer.stop();
        FStep = FSteps;
    }
    update();
}

void TTransitionImage::NextStep()
{
    if (++FStep >= FSteps) {
        FStep = FSteps;
        FTimer.stop();
    }
    update();
}

void TTransitionImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    const QRectF full(rect());
    // With 3 steps the paints see 0, 1/3 and 2/3; the third tick stops the timer, which gives 1.
    const double progress = Running() ? static_cast<double>(FStep) / FSteps : 1.0;
    if (progress >= 1.0) {
        p.drawPixmap(full, FPicture, QRectF(FPicture.rect()));
        return;
    }
    switch (FOperation) {
    case TTransition::Blinds: {
        // Horizontal slats that open from their top edges.
        constexpr double slat = 12.0;
        QPainterPath clip;
        // At progress 1/3 the top 4 pixels of each 12-pixel slat show.
        for (double y = 0; y < full.height(); y += slat)
            clip.addRect(QRectF(0, y, full.width(), slat * progress));
        p.setClipPath(clip);
        p.drawPixmap(full, FPicture, QRectF(FPicture.rect()));
        break;
    }
    case TTransition::Iris: {
        // A circle opening from the centre.
        const double radius = std::hypot(full.width(), full.height()) / 2 * progress;
        QPainterPath clip;
        // At full progress the radius is half the diagonal, so the circle reaches the corners.
        clip.addEllipse(full.center(), radius, radius);
        p.setClipPath(clip);
        p.drawPixmap(full, FPicture, QRectF(FPicture.rect()));
        break;
    }
    case TTransition::Zoom: {
        // The whole picture grows from the centre.
        QRectF target(0, 0, full.width() * progress, full.height() * progress);
        target.moveCenter(full.center());
        p.drawPixmap(target, FPicture, QRectF(FPicture.rect()));
        break;
    }
    case TTransition::Fade:
        p.setOpacity(progress);
        p.drawPixmap(full, FPicture, QRectF(FPicture.rect()));
        break;
    }
}

} // namespace zarlo
