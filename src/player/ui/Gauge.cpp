/*
 * Both setters clamp the progress and hand over to Shown, which derives the whole percentage that
 * paintEvent draws.
 */
#include "player/ui/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zarlo {

TGauge::TGauge(QWidget* parent, const QColor& background, const QColor& fill) :
    QWidget(parent),
    FBackground(background),
    FFill(fill)
{
    // Qt then skips erasing the background, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGauge::SetMax(int max)
{
    FMax = std::max(max, 0);
    FProgress = std::clamp(FProgress, 0, FMax);
    Shown();
}

void TGauge::SetProgress(int progress)
{
    FProgress = std::clamp(progress, 0, FMax);
    Shown();
}

void TGauge::Shown()
{
    // Widened before multiplying, since a 32-bit int overflows for a progress above 21474836; the
    // division truncates, so 199 of 200 shows 99.
    const int percent = FMax > 0 ? static_cast<int>(static_cast<long long>(FProgress) * 100 / FMax) : 0;
    if (percent == FPercent)
        return;
    FPercent = percent;
    ++FRepaints;
    update();
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), FBackground);
    // Whole device pixels: the bar's end is sharp at any pixel ratio.
    const qreal dpr = devicePixelRatioF();
    // Width 33 at 50 percent and ratio 1 gives 16.5, rounded to 17.
    const qreal w = std::round(width() * FPercent / 100.0 * dpr) / dpr;
    p.fillRect(QRectF(0, 0, w, height()), FFill);
}

} // namespace zarlo
