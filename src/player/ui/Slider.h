// The player panel's slider: a thin sunk ruler with a raised thumb, drawn
// with vector shapes so it stays sharp at any device pixel ratio. Its value
// rules are TSliderValue's; the widget adds the drawing, the hand and the
// keys: reached with Tab, moved with the arrow keys (a small step), Page Up
// and Page Down (a large step), Home and End. Screen readers see a slider
// with its minimum, maximum and current value; each change of the value is
// announced to them.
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
    // The keys' steps: about a hundredth and a tenth of the range, in whole
    // increments, at least one increment.
    int SingleStep() const;
    int PageStep() const;
    // A move as the user's hand makes it (press, drag, release): the value
    // clamped to the limits, then the stop-tracking event. Nothing while the
    // slider is disabled or the hand already holds the thumb.
    void MoveByUser(int value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // The value as screen readers last heard of it.
    void AnnounceValue();

    static constexpr int ThumbWidth = 8;
    TSliderValue FModel;
    int FAnnounced;
};

} // namespace zarlo
