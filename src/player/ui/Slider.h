// The player panel's slider: a thin sunk ruler with a raised thumb, drawn
// with vector shapes so it stays sharp at any device pixel ratio. Its value
// rules are TSliderValue's; the widget adds the drawing and the hand.
#pragma once

#include "player/SliderValue.h"

#include <QWidget>

namespace zarlo {

class TSlider : public QWidget {
    Q_OBJECT
public:
    TSlider(QWidget* parent, int min, int max, int increment, int value);

    TSliderValue& Model() noexcept { return FModel; }
    const TSliderValue& Model() const noexcept { return FModel; }
    int value() const noexcept { return FModel.Value(); }

    // The value under a point of the widget (clamped to the limits).
    int ValueAt(int x) const;
    // Where the thumb's centre stands for the current value.
    int ThumbCentre() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static constexpr int ThumbWidth = 8;
    TSliderValue FModel;
};

} // namespace zarlo
