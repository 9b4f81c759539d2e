// The value rules of the program's sliders, without any drawing: a value
// kept within its limits, a change event only on a real change, values set
// by the program ignored while the user holds the thumb, and a stop-tracking
// event when the user lets go. The slider widget (ui/Slider.h) draws one of
// these; the playback tests drive one directly.
#pragma once

#include <functional>

namespace zarlo {

class TSliderValue {
public:
    TSliderValue(int min, int max, int increment, int value);

    int Value() const noexcept { return FValue; }
    int Min() const noexcept { return FMin; }
    int Max() const noexcept { return FMax; }
    int Increment() const noexcept { return FIncrement; }
    bool Enabled() const noexcept { return FEnabled; }
    // True while the user holds the thumb.
    bool Tracking() const noexcept { return FTracking; }

    // A value set by the program: clamped to Min..Max; OnChange only when it
    // differs from the current one. Ignored while the user holds the thumb.
    void SetValue(int value);
    // A new maximum below Min + Increment is ignored. Otherwise the value is
    // clamped into the new range (OnChange when that moves it).
    void SetMax(int max);
    void SetEnabled(bool enabled);

    // The user's hand on the thumb: press, drag to a value, release. A
    // disabled slider takes no hand. The drag moves the value like SetValue
    // (clamped, OnChange on a change); the release raises OnStopTracking.
    void BeginTracking();
    void TrackTo(int value);
    void EndTracking();

    // Raised on the thread that changed the value (the user-interface one).
    std::function<void()> OnChange;
    std::function<void()> OnStopTracking;
    // Anything the slider shows changed (value, limits, enabled): repaint.
    std::function<void()> OnUpdate;

private:
    void Move(int value);
    void Updated()
    {
        if (OnUpdate)
            OnUpdate();
    }

    int FMin, FMax, FIncrement, FValue;
    bool FEnabled = true;
    bool FTracking = false;
};

} // namespace zarlo
