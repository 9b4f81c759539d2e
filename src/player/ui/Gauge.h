// A level gauge: a thin horizontal bar over its background colour, filled
// to its progress within 0..maximum. It repaints only when the whole
// percentage it shows changes, so a stream of level messages costs a paint
// only when the bar moves.
#pragma once

#include <QColor>
#include <QWidget>

namespace zarlo {

class TGauge : public QWidget {
    Q_OBJECT
public:
    TGauge(QWidget* parent, const QColor& background, const QColor& fill);

    int Max() const noexcept { return FMax; }
    int Progress() const noexcept { return FProgress; }
    // The percentage shown, 0..100 (0 while the maximum is 0).
    int Percent() const noexcept { return FPercent; }
    // Repaints asked for since the gauge was made.
    int Repaints() const noexcept { return FRepaints; }

    // A maximum below 0 is taken as 0; the progress stays within it.
    void SetMax(int max);
    // Clamped to 0..Max.
    void SetProgress(int progress);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Shown();

    QColor FBackground, FFill;
    int FMax = 100;
    int FProgress = 0;
    int FPercent = 0;
    int FRepaints = 0;
};

} // namespace zarlo
