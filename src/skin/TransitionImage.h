// A picture that reveals itself with an animated transition each time it is
// made active: blinds, iris, zoom or fade, in a given number of steps.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace zarlo {

enum class TTransition { Blinds, Iris, Zoom, Fade };

class TTransitionImage : public QWidget {
    Q_OBJECT
public:
    explicit TTransitionImage(QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const noexcept { return FPicture; }

    void SetOperation(TTransition op) noexcept { FOperation = op; }
    TTransition Operation() const noexcept { return FOperation; }
    // Number of steps of the transition, at least 1.
    void SetSteps(int steps) noexcept { FSteps = steps < 1 ? 1 : steps; }
    int Steps() const noexcept { return FSteps; }

    // Making the control active starts its transition from the first step;
    // making it inactive stops a running transition and shows the picture.
    void SetActive(bool active);
    bool Active() const noexcept { return FActive; }

    // True while a transition runs; the step now shown (0..Steps).
    bool Running() const noexcept { return FTimer.isActive(); }
    int Step() const noexcept { return FStep; }

    // Time between two steps.
    static constexpr int StepIntervalMs = 70;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void NextStep();

    QPixmap FPicture;
    TTransition FOperation = TTransition::Zoom;
    int FSteps = 3;
    bool FActive = false;
    int FStep = 0;
    QTimer FTimer;
};

} // namespace zarlo
